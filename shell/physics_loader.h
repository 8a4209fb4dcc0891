#pragma once
// PhysicsLoader: body shapes read from a property-list file (bodies of named fixtures,
// polygons and circles in points) and put on Box2D bodies by name.
//
//   PhysicsLoader::getInstance()->addShapesWithFile("physics/shapes.plist");
//   PhysicsLoader::getInstance()->addFixturesToBodyWithFilter(body, "bottle");
//
// The file's points, radii and positions are divided by its ptm_ratio when it is read, so
// the records hold metres. A file without a ratio above 0 is refused whole. Each polygon of
// a fixture becomes one fixture record; a polygon Box2D cannot take (fewer than 3 or more
// than b2_maxPolygonVertices points, or points that do not span an area) is skipped with a
// log line, since Box2D stops the process on one. A name that was never loaded puts
// nothing on a body and has the anchor (0, 0). GL thread only.

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec2.h"

class PhysicsLoader {
  public:
    // One fixture: its definition (the shape pointer is set when it is put on a body) and
    // its shape, a b2PolygonShape or a b2CircleShape.
    struct FixtureRecord {
        b2FixtureDef definition;
        std::unique_ptr<b2Shape> shape;
    };
    struct BodyRecord {
        engine::Vec2 anchorPoint;
        std::vector<FixtureRecord> fixtures;  // in the file's order
    };

    // Created on first use and kept for the run.
    static PhysicsLoader* getInstance();

    // Adds the file's bodies; a body already loaded under a name is replaced. False (and a
    // log line) when the file cannot be read or has no ratio above 0.
    bool addShapesWithFile(const std::string& path);
    // Creates the body's fixtures on `body` with the given filter instead of the file's.
    // False (and a log line) for a name never loaded or a null body.
    bool addFixturesToBody(b2Body* body, const std::string& name, uint16 categoryBits, uint16 maskBits,
                           int16 groupIndex);
    // The same with the file's own filters.
    bool addFixturesToBodyWithFilter(b2Body* body, const std::string& name);
    // The body's anchor point as the file gives it; (0, 0) for a name never loaded.
    engine::Vec2 getAnchorPointForShape(const std::string& name) const;
    // The ratio of the last file read; 0 before any.
    float getPtmRatio() const { return _ptmRatio; }
    // Drops every body record.
    void reset();

    // The record of a loaded name, or null.
    const BodyRecord* getBody(const std::string& name) const;

    // The test support's reset: no records and no ratio.
    static void resetState();

  private:
    PhysicsLoader() = default;
    bool createFixtures(b2Body* body, const std::string& name, const b2Filter* filter);

    std::map<std::string, BodyRecord> _bodies;
    float _ptmRatio = 0;
};

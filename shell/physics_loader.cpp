/*
 * Turns a property list of bodies into Box2D fixture definitions and shapes, keyed by body name,
 * and puts them on live bodies on request. Loading checks the ratio, scales the geometry, leaves
 * out polygons that would stop Box2D and stores one record per body. The two public ways of adding
 * fixtures share one helper and differ in the filter alone. The records keep ownership of their
 * shapes, so the same name can be put on several bodies. A file has to be loaded before its names
 * are used.
 */
#include "shell/physics_loader.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/base/value.h"
#include "engine/math/geometry_text.h"
#include "engine/readers/plist.h"

namespace {

const char* const kLogTag = "ZXUtils";

// The comma expression registers the reset while static objects are initialised and yields true,
// so that a constant can hold the result.
const bool kRegistered = (engine::addStateReset("PhysicsLoader", [] { PhysicsLoader::resetState(); }), true);

// Box2D stops the process on a polygon of the wrong size or without an area: at least
// three points must stand farther apart than its welding distance and off one line.
bool spansAnArea(const std::vector<b2Vec2>& points) {
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    const b2Vec2& origin = points[0];
    const b2Vec2* direction = nullptr;
    // The first point clearly away from points[0] fixes the line that the other points are
    // measured against. If there is none, the points all but coincide.
    for (const b2Vec2& point : points) {
        if ((point - origin).Length() > b2_linearSlop) {
            direction = &point;
            break;
        }
    }
    if (!direction) return false;
    b2Vec2 axis = *direction - origin;
    float length = axis.Length();
    // The cross product divided by the axis length is a point's distance from that line. For
    // (0,0), (4,0), (2,1) the axis is (4,0), the cross product of the last point is 4, and 4 / 4
    // gives a distance of 1. The length cannot be 0, because the axis was chosen longer than
    // b2_linearSlop.
    for (const b2Vec2& point : points)
        if (std::fabs(b2Cross(axis, point - origin)) / length > b2_linearSlop) return true;
    return false;
}

// Leaves the shape pointer unset, because one definition may serve several polygons;
// createFixtures fills it in.
b2FixtureDef definitionOf(const engine::ValueMap& fixture) {
    b2FixtureDef definition;
    definition.filter.categoryBits = static_cast<uint16>(fixture.at("filter_categoryBits").asInt());
    definition.filter.maskBits = static_cast<uint16>(fixture.at("filter_maskBits").asInt());
    definition.filter.groupIndex = static_cast<int16>(fixture.at("filter_groupIndex").asInt());
    definition.friction = fixture.at("friction").asFloat();
    definition.density = fixture.at("density").asFloat();
    definition.restitution = fixture.at("restitution").asFloat();
    definition.isSensor = fixture.at("isSensor").asBool();
    // The file's integer is stored in the pointer-sized field as a plain number. It is not an
    // address and must not be dereferenced.
    definition.userData.pointer = static_cast<uintptr_t>(fixture.at("userdataCbValue").asInt());
    return definition;
}

// With a ratio of 32, the point (64, 32) becomes (2, 1). The ratio must already have been checked,
// since it is the divisor.
b2Vec2 metres(const std::string& pointText, float ratio) {
    engine::Vec2 point = engine::pointFromString(pointText);
    return b2Vec2(point.x / ratio, point.y / ratio);
}

}  // namespace

PhysicsLoader* PhysicsLoader::getInstance() {
    static PhysicsLoader instance;
    return &instance;
}

void PhysicsLoader::resetState() {
    PhysicsLoader* loader = getInstance();
    loader->reset();
    // reset() leaves the ratio of the last file standing, so it is cleared separately.
    loader->_ptmRatio = 0;
}

// Frees the stored shapes and invalidates pointers obtained from getBody(). Fixtures already on
// bodies are unaffected, as Box2D clones the shape when it creates a fixture.
void PhysicsLoader::reset() {
    _bodies.clear();
}

bool PhysicsLoader::addShapesWithFile(const std::string& path) {
    engine::ValueMap root = engine::readPlistMap(path);
    const engine::ValueMap& metadata = root.at("metadata").asMap();
    float ratio = metadata.at("ptm_ratio").asFloat();
    // Written as a negated comparison so that NaN is refused too; infinity needs its own test.
    // Returning here leaves earlier records and the earlier ratio untouched.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "PhysicsLoader::addShapesWithFile",
                    "no ptm_ratio above 0 (or no such file), nothing read from", path.c_str());
        return false;
    }
    _ptmRatio = ratio;

    for (const auto& [name, bodyValue] : root.at("bodies").asMap()) {
        const engine::ValueMap& body = bodyValue.asMap();
        BodyRecord record;
        // Unlike the shape points, the anchor is not divided by the ratio.
        record.anchorPoint = engine::pointFromString(body.at("anchorpoint").asString());
        for (const engine::Value& fixtureValue : body.at("fixtures").asVector()) {
            const engine::ValueMap& fixture = fixtureValue.asMap();
            b2FixtureDef definition = definitionOf(fixture);
            std::string type = fixture.at("fixture_type").asString();
            if (type == "POLYGON") {
                for (const engine::Value& polygonValue : fixture.at("polygons").asVector()) {
                    std::vector<b2Vec2> points;
                    for (const engine::Value& point : polygonValue.asVector())
                        points.push_back(metres(point.asString(), ratio));
                    if (!spansAnArea(points)) {
                        engine::log(engine::LogPriority::Debug, kLogTag,
                                    "%s: skipped a polygon of %d points (Box2D takes 3 to %d that "
                                    "span an area), body %s in %s",
                                    "PhysicsLoader::addShapesWithFile", static_cast<int>(points.size()),
                                    b2_maxPolygonVertices, name.c_str(), path.c_str());
                        // Only this polygon is dropped; the fixture's other polygons and the rest
                        // of the body are still read.
                        continue;
                    }
                    auto polygon = std::make_unique<b2PolygonShape>();
                    polygon->Set(points.data(), static_cast<int32>(points.size()));
                    record.fixtures.push_back({definition, std::move(polygon)});
                }
            } else if (type == "CIRCLE") {
                const engine::ValueMap& circleMap = fixture.at("circle").asMap();
                auto circle = std::make_unique<b2CircleShape>();
                circle->m_radius = circleMap.at("radius").asFloat() / ratio;
                circle->m_p = metres(circleMap.at("position").asString(), ratio);
                record.fixtures.push_back({definition, std::move(circle)});
            } else {
                // The type names are compared exactly, including case. A body whose fixtures are
                // all skipped is still recorded, so putting it on a body succeeds and adds
                // nothing.
                engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s \"%s\", %s %s %s %s",
                            "PhysicsLoader::addShapesWithFile", "skipped a fixture of type", type.c_str(),
                            "body", name.c_str(), "in", path.c_str());
            }
        }
        // Moved because the record owns its shapes through unique_ptr and cannot be copied.
        // Storing it last means the map receives a finished record.
        _bodies[name] = std::move(record);
    }
    return true;
}

// The pointer lasts until reset(). Loading the same name again overwrites the record in place, so
// its contents change under a holder.
const PhysicsLoader::BodyRecord* PhysicsLoader::getBody(const std::string& name) const {
    auto it = _bodies.find(name);
    return it == _bodies.end() ? nullptr : &it->second;
}

// A null filter keeps the one read from the file. Box2D does not allow fixtures to be created
// while the world is stepping, so this must not run from a contact callback.
bool PhysicsLoader::createFixtures(b2Body* body, const std::string& name, const b2Filter* filter) {
    const BodyRecord* record = getBody(name);
    if (!record || !body) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "PhysicsLoader::addFixturesToBody",
                    record ? "no body to put the shapes of" : "no shapes loaded for the body", name.c_str());
        return false;
    }
    for (const FixtureRecord& fixture : record->fixtures) {
        // Works on a copy so that the shape pointer and the caller's filter do not get into the
        // stored record.
        b2FixtureDef definition = fixture.definition;
        definition.shape = fixture.shape.get();
        if (filter) definition.filter = *filter;
        body->CreateFixture(&definition);
    }
    return true;
}

bool PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name, uint16 categoryBits,
                                      uint16 maskBits, int16 groupIndex) {
    b2Filter filter;
    filter.categoryBits = categoryBits;
    filter.maskBits = maskBits;
    filter.groupIndex = groupIndex;
    return createFixtures(body, name, &filter);
}

bool PhysicsLoader::addFixturesToBodyWithFilter(b2Body* body, const std::string& name) {
    return createFixtures(body, name, nullptr);
}

// An anchor of (0, 0) can also come from the file; getBody() tells the two cases apart.
engine::Vec2 PhysicsLoader::getAnchorPointForShape(const std::string& name) const {
    const BodyRecord* record = getBody(name);
    if (!record) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "PhysicsLoader::getAnchorPointForShape",
                    "no shapes loaded for the body", name.c_str());
        return engine::Vec2();
    }
    return record->anchorPoint;
}

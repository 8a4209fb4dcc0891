/*
 * Loads shape files through the PhysicsLoader singleton, puts the named shapes on bodies of a real
 * Box2D world and reads the resulting fixtures back. A file has to be loaded before its names can
 * be used: addShapesWithFile fills records by body name, and the two addFixtures calls turn a
 * record into fixtures, with the file's collision filter or with a given one. fixturesOf copies
 * what Box2D holds into plain Seen values, so the expectations can be written as numbers in
 * metres. Unusable files, unknown names and shapes Box2D cannot take are covered as well.
 */
#include "shell/physics_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shell_test_support.h"

namespace {

const char* const kShapes = "fixtures/physics/shapes.plist";
const char* const kBadShapes = "fixtures/physics/bad_shapes.plist";
const char* const kNoRatio = "fixtures/physics/no_ratio.plist";

struct Point {
    float x, y;
};

// A fixture as Box2D holds it, with the polygon's corners sorted: Box2D keeps a polygon as
// its convex hull, which starts at another corner than the file.
struct Seen {
    b2Shape::Type type;
    std::vector<Point> corners;
    float radius;
    Point centre;
    float friction, density, restitution;
    bool sensor;
    uint16 category, mask;
    int16 group;
    uintptr_t userData;
};

// Sorts by x and then by y, so a polygon compares equal whichever corner its hull starts at. The
// order no longer follows the outline, so expected corners must be listed in sorted order too.
std::vector<Point> sortedCorners(const b2PolygonShape& polygon) {
    std::vector<Point> corners;
    for (int i = 0; i < polygon.m_count; ++i)
        corners.push_back({polygon.m_vertices[i].x, polygon.m_vertices[i].y});
    std::sort(corners.begin(), corners.end(),
              [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return corners;
}

// In the order the fixtures were created (Box2D lists the newest first).
std::vector<Seen> fixturesOf(b2Body* body) {
    std::vector<Seen> seen;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        // Zeroed first, because a circle leaves the corners empty and a polygon never sets radius
        // and centre.
        Seen s{};
        s.type = f->GetType();
        if (s.type == b2Shape::e_polygon) {
            s.corners = sortedCorners(*static_cast<b2PolygonShape*>(f->GetShape()));
        } else if (s.type == b2Shape::e_circle) {
            auto* circle = static_cast<b2CircleShape*>(f->GetShape());
            s.radius = circle->m_radius;
            s.centre = {circle->m_p.x, circle->m_p.y};
        }
        s.friction = f->GetFriction();
        s.density = f->GetDensity();
        s.restitution = f->GetRestitution();
        s.sensor = f->IsSensor();
        s.category = f->GetFilterData().categoryBits;
        s.mask = f->GetFilterData().maskBits;
        s.group = f->GetFilterData().groupIndex;
        s.userData = f->GetUserData().pointer;
        // Inserting at the front turns Box2D's newest-first list round, so index 0 is the fixture
        // created first.
        seen.insert(seen.begin(), s);
    }
    return seen;
}

// A wrong count ends this helper before the loop can index past the shorter list. It does not end
// the calling test, which goes on with its next check.
void expectCorners(const std::vector<Point>& actual, const std::vector<Point>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << "corner " << i;
    }
}

class PhysicsLoaderTest : public shell_test::ShellTest {
  protected:
    b2Body* newBody() {
        b2BodyDef definition;
        // Box2D gives mass from fixtures only to dynamic bodies; a static body would report 0 and
        // the mass check would fail.
        definition.type = b2_dynamicBody;
        return world.CreateBody(&definition);
    }

    // One instance serves the whole process, so bodies and ratio loaded by one test stay in it
    // until something resets them.
    PhysicsLoader* loader = PhysicsLoader::getInstance();
    // The world owns the bodies and their fixtures and frees them when the test object goes, so no
    // test destroys a body itself.
    b2World world{b2Vec2(0, -10)};
};

TEST_F(PhysicsLoaderTest, AFileBecomesFixturesInMetresWithTheFilesOwnSettings) {
    ASSERT_TRUE(loader->addShapesWithFile(kShapes));
    EXPECT_FLOAT_EQ(loader->getPtmRatio(), 32);
    EXPECT_EQ(loader->getAnchorPointForShape("crate"), engine::Vec2(0.25f, 0.75f));
    EXPECT_EQ(loader->getAnchorPointForShape("ball"), engine::Vec2(0.5f, 0.5f));

    b2Body* body = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(body, "crate"));

    // One fixture per polygon, then the circle; every number of the file over 32.
    std::vector<Seen> seen = fixturesOf(body);
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_EQ(seen[0].type, b2Shape::e_polygon);
    // A square with sides of 2 m, from corners at 32 and -32 in the file: 32 / 32 = 1.
    expectCorners(seen[0].corners, {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}});
    ASSERT_EQ(seen[1].type, b2Shape::e_polygon);
    // The triangle has a base of 1 m and a height of 1 m, which gives the 0.5 m² used for the mass
    // below.
    expectCorners(seen[1].corners, {{-0.5f, 1}, {0, 2}, {0.5f, 1}});
    ASSERT_EQ(seen[2].type, b2Shape::e_circle);
    // A radius of 16 in the file becomes 16 / 32 = 0.5 m. The centre is scaled by the same ratio,
    // and its signs are kept.
    EXPECT_FLOAT_EQ(seen[2].radius, 0.5f);
    EXPECT_FLOAT_EQ(seen[2].centre.x, 0.25f);
    EXPECT_FLOAT_EQ(seen[2].centre.y, -0.5f);

    struct Settings {
        float friction, density, restitution;
        bool sensor;
        uint16 category, mask;
        int16 group;
        uintptr_t userData;
    };
    // In the order of the fields: friction, density, restitution, sensor, category, mask, group,
    // user data. Both polygons share one set, so settings belong to a group of shapes in the file
    // and not to the body as a whole.
    const Settings polygon{0.5f, 2, 0.25f, false, 2, 65535, -1, 7};
    const Settings circle{0.1f, 0.5f, 0.9f, true, 4, 3, 2, 9};
    const Settings expected[] = {polygon, polygon, circle};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(seen[i].friction, expected[i].friction);
        EXPECT_FLOAT_EQ(seen[i].density, expected[i].density);
        EXPECT_FLOAT_EQ(seen[i].restitution, expected[i].restitution);
        EXPECT_EQ(seen[i].sensor, expected[i].sensor);
        EXPECT_EQ(seen[i].category, expected[i].category);
        EXPECT_EQ(seen[i].mask, expected[i].mask);
        EXPECT_EQ(seen[i].group, expected[i].group);
        EXPECT_EQ(seen[i].userData, expected[i].userData);
    }
    // The body's mass comes from the shapes' areas and densities: 4 m² and 0.5 m² at 2, the
    // circle's 0.25π m² at 0.5.
    EXPECT_NEAR(body->GetMass(), 4 * 2 + 0.5f * 2 + 0.25f * b2_pi * 0.5f, 1e-4f);
}

TEST_F(PhysicsLoaderTest, TheGivenFilterReplacesTheFilesOnEveryFixture) {
    ASSERT_TRUE(loader->addShapesWithFile(kShapes));
    b2Body* body = newBody();
    // The three numbers are category, mask and group. All differ from the file's values for both
    // the polygons and the circle, so a fixture that kept its own filter would show.
    ASSERT_TRUE(loader->addFixturesToBody(body, "crate", 8, 1, -3));

    std::vector<Seen> seen = fixturesOf(body);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.category, 8);
        EXPECT_EQ(s.mask, 1);
        EXPECT_EQ(s.group, -3);
    }
    // Only the filter changes: the circle keeps its sensor flag and user data.
    EXPECT_TRUE(seen[2].sensor);
    EXPECT_EQ(seen[2].userData, 9u);

    // The records keep the file's filter for the next body.
    b2Body* other = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(other, "crate"));
    // The first fixture has category 2 from the file again, not the 8 given for the first body.
    EXPECT_EQ(fixturesOf(other)[0].category, 2);
}

TEST_F(PhysicsLoaderTest, ANameNeverLoadedPutsNothingOnTheBody) {
    ASSERT_TRUE(loader->addShapesWithFile(kShapes));
    b2Body* body = newBody();

    EXPECT_FALSE(loader->addFixturesToBodyWithFilter(body, "barrel"));
    EXPECT_FALSE(loader->addFixturesToBody(body, "barrel", 1, 1, 0));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    // An unknown name gives the zero vector, which a caller cannot tell from a real anchor at the
    // origin.
    EXPECT_EQ(loader->getAnchorPointForShape("barrel"), engine::Vec2());
    EXPECT_TRUE(harness.logContains("no shapes loaded for the body barrel"));
    // A known name without a body to put it on.
    EXPECT_FALSE(loader->addFixturesToBodyWithFilter(nullptr, "crate"));
}

TEST_F(PhysicsLoaderTest, FilesThatCannotBeUsedLoadNothing) {
    // One file exists but lacks the ratio, the other does not exist. Both end the same way: false,
    // no body, and a log line with the path.
    for (const char* file : {kNoRatio, "fixtures/physics/missing.plist"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(loader->addShapesWithFile(file));
        EXPECT_EQ(loader->getBody("crate"), nullptr);
        // The ratio stays 0, which also needs the loader to start this test with no ratio from an
        // earlier file.
        EXPECT_FLOAT_EQ(loader->getPtmRatio(), 0);
        EXPECT_TRUE(harness.logContains(std::string("nothing read from ") + file));
    }
}

TEST_F(PhysicsLoaderTest, PolygonsBox2DCannotTakeAreSkippedAndTheRestLoads) {
    // Two points, three on a line, three closer than Box2D's welding distance, nine corners.
    ASSERT_TRUE(loader->addShapesWithFile(kBadShapes));
    b2Body* body = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(body, "shard"));

    std::vector<Seen> seen = fixturesOf(body);
    // Only the one valid triangle reaches the body. A bad polygon that got as far as Box2D could
    // trip its assertions instead of being passed over.
    ASSERT_EQ(seen.size(), 1u);
    expectCorners(seen[0].corners, {{0, 0}, {0, 1}, {1, 0}});
    EXPECT_TRUE(harness.logContains("skipped a polygon of 2 points"));
    EXPECT_TRUE(harness.logContains("skipped a polygon of 9 points"));
    EXPECT_TRUE(harness.logContains("skipped a fixture of type \"EDGE\""));
}

TEST_F(PhysicsLoaderTest, ALaterFileReplacesABodyOfTheSameNameAndResetDropsEveryBody) {
    ASSERT_TRUE(loader->addShapesWithFile(kShapes));
    ASSERT_TRUE(loader->addShapesWithFile(kShapes));
    // Two polygons and one circle make 3; appending on the second read would give 6.
    EXPECT_EQ(loader->getBody("crate")->fixtures.size(), 3u) << "a second read must not add fixtures";

    // Reset drops bodies from the whole loader, including "ball", which this test never put on a
    // body.
    loader->reset();
    EXPECT_EQ(loader->getBody("crate"), nullptr);
    EXPECT_EQ(loader->getBody("ball"), nullptr);
}

}  // namespace

// Particles, and readers of curve files: points with control points, and curves as lists
// of indices.
#include "engine/actions/bezier.h"
#include "engine/actions/instant_actions.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/readers/plist.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_base.h"

namespace {

// Turns curve files into point lists, sampled paths or lists of move actions, and starts particle
// systems. The curve readers begin with readCurveFile, which drops indices that have no point, so
// the code after it indexes without further checks. The path reader samples each pair of
// neighbours that preReadBezierPlist resolved, while the action reader works on the indices
// themselves because it needs the entry before each one in the file.
const char* kTag = "ZXUtils";

// Curves hold zero-based indices into points, so one point can serve several curves. A curve may
// be empty.
struct CurveFile {
    std::vector<ZXBezierPoint> points;
    std::vector<std::vector<int>> curves;
};

// "{x,y}|{c1x,c1y}|{c2x,c2y}"; a missing control point is the point itself.
ZXBezierPoint parseEntry(const std::string& text) {
    std::vector<std::string> parts;
    ZXUtils::split(text, "|", parts);
    ZXBezierPoint entry;
    if (!parts.empty()) ZXUtils::parsePositionString(parts[0], entry.point.x, entry.point.y);
    // Set after the point and before the control points are parsed: "{10,20}|{15,25}" ends with
    // control1 at (15, 25) and control2 still at (10, 20).
    entry.control1 = entry.control2 = entry.point;
    if (parts.size() > 1) ZXUtils::parsePositionString(parts[1], entry.control1.x, entry.control1.y);
    if (parts.size() > 2) ZXUtils::parsePositionString(parts[2], entry.control2.x, entry.control2.y);
    return entry;
}

CurveFile readCurveFile(const std::string& file) {
    CurveFile result;
    engine::ValueMap map = engine::readPlistMap(file);
    for (const auto& value : map.at("points").asVector())
        result.points.push_back(parseEntry(value.asString()));
    // Points have to be read first, as their count is the limit for the indices here.
    for (const auto& value : map.at("curves").asVector()) {
        std::vector<int> indices;
        ZXUtils::parseIntString(value.asString(), indices);
        std::vector<int> valid;
        for (int index : indices) {
            // With four points, the indices 0, 3 and 4 leave 0 and 3. The entries on both sides of
            // a dropped index become neighbours.
            if (index < 0 || index >= static_cast<int>(result.points.size())) {
                engine::log(engine::LogPriority::Debug, kTag, "curve file %s: no point %d", file.c_str(),
                            index);
                continue;
            }
            valid.push_back(index);
        }
        // A curve left without indices is still added, so positions in the result match those in
        // the file.
        result.curves.push_back(std::move(valid));
    }
    return result;
}

}  // namespace

std::vector<std::vector<ZXBezierPoint>> ZXUtils::preReadBezierPlist(const std::string& file) {
    CurveFile curves = readCurveFile(file);
    std::vector<std::vector<ZXBezierPoint>> result;
    for (const auto& indices : curves.curves) {
        std::vector<ZXBezierPoint> entries;
        for (int index : indices)
            entries.push_back(curves.points[static_cast<std::size_t>(index)]);
        result.push_back(std::move(entries));
    }
    return result;
}

std::vector<std::vector<engine::Vec2>> ZXUtils::readBezierPonitsFromPlist(const std::string& file,
                                                                          float spacing, int samples) {
    std::vector<std::vector<engine::Vec2>> result;
    for (const auto& entries : preReadBezierPlist(file)) {
        std::vector<engine::Vec2> points;
        // Each segment needs a pair, so four entries give three segments.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            const ZXBezierPoint& a = entries[i - 1];
            const ZXBezierPoint& b = entries[i];
            // A segment leaves its start by that entry's control2 and arrives by the next entry's
            // control1.
            getPointVector(points, a.point, a.control2, b.control1, b.point, spacing, samples);
        }
        // getPointVector leaves out the end of a segment, which is the start of the next one; only
        // the last end has to be added here. A curve with one entry gives no points.
        if (entries.size() > 1) points.push_back(entries.back().point);
        result.push_back(std::move(points));
    }
    return result;
}

std::vector<engine::RefVector<engine::FiniteTimeAction>> ZXUtils::readBezierActionPlist(
    const std::string& file, float segmentDuration, bool closed) {
    CurveFile curves = readCurveFile(file);
    const auto& points = curves.points;
    std::vector<engine::RefVector<engine::FiniteTimeAction>> result;
    for (const auto& indices : curves.curves) {
        engine::RefVector<engine::FiniteTimeAction> actions;
        // Puts the node on the first point at once, since the moves that follow start from where
        // it stands.
        if (!indices.empty())
            actions.pushBack(engine::Place::create(points[static_cast<std::size_t>(indices[0])].point));
        for (std::size_t k = 1; k < indices.size(); ++k) {
            auto index = static_cast<std::size_t>(indices[k]);
            // In a closed curve the last index only marks the closing segment: its value is not
            // used, and the segment runs into point 0 with the control point of the file's last
            // entry.
            bool toStart = closed && k + 1 == indices.size();
            // The entry before index 0 is the last one: the curve file is a loop there.
            const ZXBezierPoint& before = points[index == 0 ? points.size() - 1 : index - 1];
            engine::BezierConfig config;
            if (toStart) {
                config = {points.back().control2, points[0].control1, points[0].point};
            } else {
                config = {before.control2, points[index].control1, points[index].point};
            }
            // Each segment lasts equally long, so the node moves faster along a longer one.
            actions.pushBack(engine::BezierTo::create(segmentDuration, config));
        }
        result.push_back(std::move(actions));
    }
    return result;
}

// The returned system belongs to the parent and, with autoRemove, may be gone once it finishes.
// The position argument counts only when atCentre is false.
engine::ParticleSystem* ZXUtils::playParticle(const std::string& plistFile, engine::Node* parent, int z,
                                              bool autoRemove, bool atCentre, const engine::Vec2& position,
                                              float scale, float rotation) {
    if (!parent) {
        engine::log(engine::LogPriority::Debug, kTag, "playParticle: no parent for %s", plistFile.c_str());
        return nullptr;
    }
    engine::ParticleSystem* particles = engine::ParticleSystem::create(plistFile);
    if (!particles) return nullptr;
    particles->setAutoRemoveOnFinish(autoRemove);
    if (atCentre) {
        // A ZXBase parent gives its own content rectangle, whose centre need not be half the
        // content size; for other parents a size of 200 x 100 gives (100, 50).
        if (auto* touchAware = dynamic_cast<ZXBase*>(parent)) {
            particles->setPosition(touchAware->getContentRectInNode().center());
        } else {
            const engine::Size& size = parent->getContentSize();
            particles->setPosition(size.width / 2, size.height / 2);
        }
    } else {
        particles->setPosition(position);
    }
    particles->setScale(scale);
    particles->setRotation(rotation);
    // The file name serves as the child's name, so the system can be found by it later.
    parent->addChild(particles, z, plistFile);
    return particles;
}

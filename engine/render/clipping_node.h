#pragma once
// Draws its children only where its stencil node draws (or only where it does not,
// when inverted), through the stencil buffer.
//
// The stencil is any node (usually a sprite), drawn with the clipping node's
// transform but never shown; it enters and leaves the running scene with the
// clipping node, so its actions run. With an alpha threshold of 1 the stencil's
// geometry counts; below 1 the stencil is drawn with the alpha-test program, so
// only its texels with alpha above the threshold count.
//
// Each clipping node in a chain of nested ones takes the next of the 8 stencil bits,
// so nested clips intersect; a ninth level draws its children unclipped with a log
// line. It works wherever the target has a stencil buffer: the screen, and render
// textures made with one. Everything happens in render commands of one group at
// the node's global z.

#include "engine/scene/node.h"

namespace engine {

class ClippingNode : public Node {
  public:
    static constexpr int STENCIL_BITS = 8;

    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    // Retained; it follows the clipping node's enter and exit.
    void setStencil(Node* stencil);
    // 1 counts the stencil's geometry; below 1 only texels with alpha above it count.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    // The stencil bits in use by the clipping nodes being drawn now (tests).
    static int getStencilLayerInUse();

  protected:
    ClippingNode() = default;
    ~ClippingNode() override;
    void visitChildren(Renderer* renderer, uint32_t flags);
    void visitStencil(Renderer* renderer, uint32_t flags);

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace engine

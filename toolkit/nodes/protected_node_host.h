#pragma once
// ProtectedNodeHost<Base>: an engine node class (a layer, a sprite) that holds a protected
// node: created on first use, retained, never a child, drawn between the host's negative-z
// children (and its own drawing) and the others. The host hands it every lifecycle step,
// its displayed colour and opacity and its camera mask, each after the engine's own handling,
// so the protected node behaves as a child that no child list, search or removal sees.

#include "engine/base/ref.h"
#include "engine/math/color.h"
#include "engine/math/mat4.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

template <class Base>
class ProtectedNodeHost : public Base {
  public:
    bool hasProtectedNode() const { return _protectedNode != nullptr; }
    // Entered at once when the host is running; takes the host's camera mask and displayed
    // colour and opacity.
    engine::Node* getProtectedNode() {
        if (!_protectedNode) {
            _protectedNode = engine::Node::create();
            _protectedNode->setCascadeColorEnabled(true);
            _protectedNode->setCascadeOpacityEnabled(true);
            _protectedNode->setCameraMask(this->getCameraMask());
            if (this->isRunning()) {
                _protectedNode->onEnter();
                _protectedNode->onEnterTransitionDidFinish();
            }
            _protectedNode->updateDisplayedOpacity(this->getDisplayedOpacity());
            _protectedNode->updateDisplayedColor(this->getDisplayedColor());
        }
        return _protectedNode.get();
    }

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override {
        if (!_protectedNode) {
            Base::visit(renderer, parentTransform, parentFlags);
            return;
        }
        if (!this->_visible || !this->isVisitableByVisitingCamera()) return;
        uint32_t flags = this->processParentFlags(parentTransform, parentFlags);
        const engine::Mat4& transform = this->_modelViewTransform;
        auto& children = this->_children;
        engine::Director* director = engine::Director::getInstance();
        director->pushMatrix(engine::MatrixStackType::MODELVIEW);
        director->loadMatrix(engine::MatrixStackType::MODELVIEW, transform);
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            children[i]->visit(renderer, transform, flags);
        this->draw(renderer, transform, flags);
        _protectedNode->visit(renderer, transform, flags);
        for (; i < children.size(); ++i)
            children[i]->visit(renderer, transform, flags);
        director->popMatrix(engine::MatrixStackType::MODELVIEW);
    }

    void onEnter() override {
        Base::onEnter();
        if (_protectedNode) _protectedNode->onEnter();
    }
    void onExit() override {
        Base::onExit();
        if (_protectedNode) _protectedNode->onExit();
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        if (_protectedNode) _protectedNode->onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        if (_protectedNode) _protectedNode->onExitTransitionDidStart();
    }
    void cleanup() override {
        Base::cleanup();
        if (_protectedNode) _protectedNode->cleanup();
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        Base::updateDisplayedOpacity(parentOpacity);
        if (_protectedNode) _protectedNode->updateDisplayedOpacity(this->_displayedOpacity);
    }
    void updateDisplayedColor(const engine::Color3B& parentColor) override {
        Base::updateDisplayedColor(parentColor);
        if (_protectedNode) _protectedNode->updateDisplayedColor(this->_displayedColor);
    }
    // Switching a cascade off gives the protected node full opacity or white again.
    void setCascadeOpacityEnabled(bool enabled) override {
        Base::setCascadeOpacityEnabled(enabled);
        if (!enabled && _protectedNode) _protectedNode->updateDisplayedOpacity(255);
    }
    void setCascadeColorEnabled(bool enabled) override {
        Base::setCascadeColorEnabled(enabled);
        if (!enabled && _protectedNode) _protectedNode->updateDisplayedColor(engine::Color3B::WHITE);
    }
    void setCameraMask(unsigned short mask, bool applyChildren = true) override {
        Base::setCameraMask(mask, applyChildren);
        if (_protectedNode) _protectedNode->setCameraMask(mask, applyChildren);
    }

  protected:
    ProtectedNodeHost() = default;

    engine::RefPtr<engine::Node> _protectedNode;  // null until first asked for
};

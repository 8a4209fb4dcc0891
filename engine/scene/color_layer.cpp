/*
 * Keeps one coloured quad in step with the node and queues it for drawing. A size change goes
 * through setContentSize() to the corner positions, a colour change through updateColor() to the
 * corner colours, so draw() only hands over a finished quad. Subclasses change the fill by
 * overriding cornerColors().
 */
#include "engine/scene/color_layer.h"

#include "engine/render/gl_program_state.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

ColorLayer* ColorLayer::create() {
    return create(Color4B(0, 0, 0, 0));
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new ColorLayer();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Real and displayed values are set together, because updateColor() below reads the displayed
    // ones and no parent has cascaded into them yet.
    _realColor = _displayedColor = color.rgb();
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

// Layer::init() also arrives here with the window size; initWithColor() then sets the requested
// size, so the positions are written twice during creation.
void ColorLayer::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    updateVertices();
}

void ColorLayer::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}

void ColorLayer::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

void ColorLayer::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void ColorLayer::updateVertices() {
    const float w = _contentSize.width, h = _contentSize.height;
    _quad.tl.position = Vec3(0, h, 0);
    _quad.bl.position = Vec3(0, 0, 0);
    _quad.tr.position = Vec3(w, h, 0);
    _quad.br.position = Vec3(w, 0, 0);
}

// A plain layer gives all four corners the same colour, so interpolation across the quad leaves it
// flat.
void ColorLayer::cornerColors(Color4B corners[4]) const {
    for (int i = 0; i < 4; ++i)
        corners[i] = Color4B(_displayedColor, _displayedOpacity);
}

void ColorLayer::updateColor() {
    Color4B corners[4];
    cornerColors(corners);
    _quad.tl.color = corners[0];
    _quad.bl.color = corners[1];
    _quad.tr.color = corners[2];
    _quad.br.color = corners[3];
}

void ColorLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    GLProgramState* state = getGLProgramState();
    // A program state set on the node wins over the shared default.
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    QuadCommand command;
    command.globalZ = getGlobalZOrder();
    command.programState = state;
    command.blend = _blendFunc;
    // The command points at the member quad and carries no vertices of its own.
    command.quads = &_quad;
    command.quadCount = 1;
    command.modelView = transform;
    renderer->addCommand(command);
}

}  // namespace engine

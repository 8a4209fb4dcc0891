// Undo and copies of ZXCanvas.
//
// Undo images are unflipped reads of the main render (rows bottom-up, as the texture holds
// them), so undoing uploads one back into the texture as it is.
#include "engine/base/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/drawing/zx_pen.h"

namespace {

const char* const kLogTag = "ZXUtils";

}  // namespace

void ZXCanvas::setEnableUndo(bool on, int maxSize, std::shared_ptr<ZXCanvasUndoStack> shared) {
    // Stored even when undo is switched off. A stack already longer than this is not trimmed here;
    // the next pushUndo does that.
    _undoMaxSize = maxSize;
    if (!on) {
        _undoStack.reset();
        return;
    }
    if (shared) {
        _undoStack = std::move(shared);
    } else if (_undoStack) {
        // Empties the stack in place, so other canvases that share it lose their images too.
        _undoStack->clear();
    } else {
        _undoStack = std::make_shared<ZXCanvasUndoStack>();
    }
}

void ZXCanvas::pushUndo() {
    if (!_undoStack || !_mainRender) return;
    if (_undoMaxSize <= 0) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "pushUndo",
                    "no room, max size:", _undoMaxSize);
        return;
    }
    bool dropped = false;
    // A loop, because an adopted stack or a lowered limit can leave several images too many: with
    // 5 images and a limit of 3, three are dropped and the push brings the count back to 3.
    while (static_cast<int>(_undoStack->size()) >= _undoMaxSize) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "pushUndo",
                    "pop first:", static_cast<int>(_undoStack->size()));
        _undoStack->erase(0);
        dropped = true;
    }
    // Drawing may still wait in the command queue; without the flush the image would lack it.
    flushRenderer();
    engine::RefPtr<engine::Image> image = _mainRender->newImage(false);
    if (!image) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "pushUndo", "get render image failed.");
        return;
    }
    _undoStack->pushBack(image.get());
    doEventUndoChanged(dropped ? CanvasUndoType::PushedDroppingOldest : CanvasUndoType::Pushed);
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "pushUndo",
                "push undo:", static_cast<int>(_undoStack->size()));
}

void ZXCanvas::undo() {
    if (!isUndoAble() || !_mainRender) return;
    engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %d", "undo",
                "undo:", static_cast<int>(_undoStack->size()));
    engine::RefPtr<engine::Image> image = _undoStack->back();
    // Runs the waiting draws before the upload, or they would be painted over the restored picture
    // later.
    flushRenderer();
    engine::Texture2D* texture = _mainRender->getTexture();
    if (texture->replaceTextureFromImage(image.get())) {
        // Follows the replaced contents: the filtering is set again and the render is told that
        // its texture changed from outside.
        texture->setAntiAliasTexParameters();
        _mainRender->renderTextureChanged();
    }
    // The image is gone after this, so there is no redo. It is removed before the event, so a
    // callback reading getUndoSize() gets the new count.
    _undoStack->erase(_undoStack->size() - 1);
    doEventUndoChanged(CanvasUndoType::Undone);
}

// Undo stays enabled, since the stack is emptied and not dropped; canvases sharing it see it empty
// as well.
void ZXCanvas::clearUndo(bool notify) {
    if (_undoStack) _undoStack->clear();
    if (notify) doEventUndoChanged(CanvasUndoType::Cleared);
}

// The silent form: no callback hears of it, so a display of the undo count has to be refreshed by
// the caller.
void ZXCanvas::releaseUndoTextures() {
    if (_undoStack) _undoStack->clear();
}

void ZXCanvas::doEventUndoChanged(CanvasUndoType type) {
    // Called through a copy, so the callback can be replaced while it runs.
    ZXCanvasUndoCallback call = _onUndoChanged;
    if (call) call(this, type);
}

// ---- copies

void ZXCanvas::cloneTo(ZXCanvas* other) {
    if (!other || other == this || !_mainRender || !other->_mainRender) return;
    // The sprite uses the source's live texture, not a copy of it. The flush below makes the
    // transfer happen now, before later strokes can alter the source.
    engine::Sprite* picture = engine::Sprite::createWithTexture(_mainRender->getTexture());
    // Render texture rows run bottom-up, so without the flip the copy would be upside down.
    picture->setFlippedY(true);
    // Centred without scaling: a canvas 100 wide shown on one 60 wide loses 20 columns on each
    // side.
    picture->setPosition(static_cast<float>(other->_canvasWidth) / 2,
                         static_cast<float>(other->_canvasHeight) / 2);
    other->_mainRender->beginWithClear(0, 0, 0, 0);
    picture->visit();
    other->_mainRender->end();
    flushRenderer();
    // A source without a pen takes the other canvas's pen away too.
    other->setPen(_pen ? _pen->clone() : nullptr);
}

ZXBase* ZXCanvas::clone(bool copyTouch, bool cloneOtherChildren) {
    ZXCanvas* copy = ZXCanvas::create(_canvasWidth, _canvasHeight);
    if (!copy) return nullptr;
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, copyTouch);
    cloneTo(copy);
    copy->setTouchDrawEnabled(_touchDrawEnabled, _keepInTemp, _recordSmooth, _noMoveDraw);
    copy->setTouchDrawOffset(_touchDrawOffset, true);
    copy->_flipY = _flipY;
    copy->_drawOutside = _drawOutside;
    // No stack is passed on, so the copy starts with an empty one of its own and undoing on it
    // does not use up this canvas's images.
    if (isEnableUndo()) copy->setEnableUndo(true, _undoMaxSize);
    // Written directly, since setCustomizeTouchRect would raise the flag for any rectangle with a
    // width; the flag is copied as it stands.
    copy->_drawRect = _drawRect;
    copy->_customizeTouchRectGiven = _customizeTouchRectGiven;
    if (copyTouch) {
        copy->_onDrawBegan = _onDrawBegan;
        copy->_onDrawBeganAfter = _onDrawBeganAfter;
        copy->_onDrawEnd = _onDrawEnd;
        copy->_onDrawing = _onDrawing;
        copy->_onUndoChanged = _onUndoChanged;
    }
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
    return copy;
}

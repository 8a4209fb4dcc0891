#pragma once
// The game's appends to a scroll list at its next slot: MVScrollLayer for a vertical list
// (top down), MHScrollLayer for a horizontal one (left to right). They keep no state of
// their own and work on any ZXScrollLayer through its item list, spacing, view and
// sub-nodes mode. GL thread only.

#include "engine/math/vec2.h"

class ZXScrollItem;
class ZXScrollLayer;

class MVScrollLayer {
  public:
    MVScrollLayer() = delete;
    // Appends the item below the list's items (or, with keepY, where its content stands),
    // scales a content taller than the item down to the item's height, moves the content
    // into the list and returns the position given to it. Null arguments or an item
    // already in the list change nothing and return (0, 0).
    static engine::Vec2 my_addItem(ZXScrollLayer* list, ZXScrollItem* item, bool keepY = false);
};

class MHScrollLayer {
  public:
    MHScrollLayer() = delete;
    // The same to the right of the list's items; the content keeps its y.
    static engine::Vec2 my_addItem(ZXScrollLayer* list, ZXScrollItem* item);
};

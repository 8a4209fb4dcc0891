#pragma once
// nodeCast: dynamic_cast from a node to another face of the same object (the ZXBase
// mix-in, a layout layer), with each answer remembered per most-derived class.
//
// The cross cast walks the class tree on every call, which costs more than most of what a
// layout does with a node. Its answer is fixed for each class the object was created as:
// none, or one offset from the node to the face, since no node class has virtual bases.
// The last few classes seen keep their answer; one table per thread and target type.

#include <cstddef>
#include <typeinfo>

#include "engine/scene/node.h"

template <class To>
To* nodeCast(engine::Node* node) {
    if (!node) return nullptr;
    struct Answer {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    constexpr unsigned kKept = 8;
    static thread_local Answer answers[kKept];
    static thread_local unsigned next = 0;
    const std::type_info* type = &typeid(*node);
    char* at = reinterpret_cast<char*>(node);
    for (const Answer& answer : answers)
        if (answer.type == type) return answer.found ? reinterpret_cast<To*>(at + answer.offset) : nullptr;
    To* face = dynamic_cast<To*>(node);
    answers[next++ % kKept] = Answer{type, face ? reinterpret_cast<char*>(face) - at : 0, face != nullptr};
    return face;
}

template <class To>
const To* nodeCast(const engine::Node* node) {
    return nodeCast<To>(const_cast<engine::Node*>(node));
}

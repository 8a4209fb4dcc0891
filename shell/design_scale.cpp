/*
 * Holds the two layout scales and registers, during static initialisation, a reset that puts both
 * back to 1.
 */
#include "shell/design_scale.h"

#include "engine/base/state_reset.h"

float TO_SCALE_WIDTH = 1;
float TO_SCALE_HEIGHT = 1;

namespace {
// The comma expression discards the call's result and yields true, giving the constant a value.
const bool kRegistered = (engine::addStateReset("design scale",
                                                [] {
                                                    TO_SCALE_WIDTH = 1;
                                                    TO_SCALE_HEIGHT = 1;
                                                }),
                          true);
}  // namespace

#pragma once
// Whether the process's heap and resident size can be measured: the address sanitizer's
// allocator keeps freed memory in quarantine, so growth tests mean nothing under it.

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_HEAP_IS_MEASURABLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_HEAP_IS_MEASURABLE 0
#endif
#endif
#ifndef ORVANE_HEAP_IS_MEASURABLE
#define ORVANE_HEAP_IS_MEASURABLE 1
#endif

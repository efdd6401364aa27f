#pragma once

#include "platform/system/LargePages.h"

#include <memory>
#include <vector>

template <class Element>
struct ColumnAllocator : std::allocator<Element> {
    ColumnAllocator() = default;
    template <class Other>
    ColumnAllocator(const ColumnAllocator<Other>&) {}

    Element* allocate(std::size_t count) {
        Element* elements = std::allocator<Element>::allocate(count);
        preferLargePages(elements, count * sizeof(Element));
        return elements;
    }

    void construct(Element*) {}
};

/// A long array of plain numbers. Its `resize` leaves the new elements unset and touches no memory, so that whoever
/// fills them pays for their pages.
template <class Element>
using Column = std::vector<Element, ColumnAllocator<Element>>;

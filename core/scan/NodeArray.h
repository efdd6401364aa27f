#pragma once

#include "platform/system/LargePages.h"

#include <memory>
#include <vector>

template <class Element>
struct NodeArrayAllocator : std::allocator<Element> {
    NodeArrayAllocator() = default;
    template <class Other>
    NodeArrayAllocator(const NodeArrayAllocator<Other>&) {}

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
using NodeArray = std::vector<Element, NodeArrayAllocator<Element>>;

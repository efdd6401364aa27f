#pragma once

#include "platform/system/LargePages.h"

#include <memory>
#include <vector>

template <class Element>
struct NodeArrayAllocator : std::allocator<Element> {
    NodeArrayAllocator() = default;
    template <class Other>
    NodeArrayAllocator(const NodeArrayAllocator<Other>&) {}

    void construct(Element*) {}
};

/// A long array of plain numbers. Its `resize` leaves the new elements unset and touches no memory, so that whoever
/// fills them pays for their pages.
template <class Element>
using NodeArray = std::vector<Element, NodeArrayAllocator<Element>>;

/// Asks for large pages under an array once it is filled. Asked for before, each of them would be made as the array
/// is filled, and on a system short of free memory making one stalls the thread that touched it while memory is moved
/// and reclaimed, which costs far more than the small pages' faults. Asked for after, the system makes them in the
/// background, and whoever reads the array later gains what they spare.
template <class Element>
void preferLargePages(NodeArray<Element>& array) {
    if (!array.empty()) preferLargePages(array.data(), array.size() * sizeof(Element));
}

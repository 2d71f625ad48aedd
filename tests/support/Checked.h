#pragma once
// A found object or component that a test needs: a missing one throws (and fails the test)
// instead of being dereferenced.
#include <stdexcept>

namespace kh::test {

template <class T>
T& Checked(T* found) {
    if (!found) throw std::logic_error("an object or component the test needs is missing");
    return *found;
}

}  // namespace kh::test

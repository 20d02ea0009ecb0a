#pragma once
// A 1-based numeric vector, as the component suite's TVector placed on forms:
// elements 1..NrOfElem. Indexing outside that range throws instead of
// touching memory that is not there.
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace platform {

template <typename T>
class TVector {
public:
    explicit TVector(std::size_t count = 0) : data_(count, T{}) {}

    std::size_t NrOfElem() const { return data_.size(); }

    // Changes the element count; kept elements stay, new ones are 0.
    void Resize(std::size_t count) { data_.resize(count, T{}); }

    // Sets every element to 0, keeping the count.
    void Clear() { std::fill(data_.begin(), data_.end(), T{}); }

    T& operator[](std::size_t index) { return data_[checked(index)]; }
    const T& operator[](std::size_t index) const { return data_[checked(index)]; }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

private:
    std::size_t checked(std::size_t index) const {
        if (index < 1 || index > data_.size()) throw std::out_of_range("vector index out of range");
        return index - 1;
    }

    std::vector<T> data_;
};

} // namespace platform

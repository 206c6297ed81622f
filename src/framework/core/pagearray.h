#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace fw {

// Memory straight from the system, a whole number of pages. Each throws
// std::bad_alloc when the system has none to give.
namespace pages {
// Fresh pages, left as they come: none is taken until it is written.
void* map(size_t bytes, bool huge = false);
// The same pages at a new size, moved by the system rather than copied, so
// that growing never holds two copies of what they hold.
void* remap(void* at, size_t bytes, size_t newBytes);
void unmap(void* at, size_t bytes);
// The size of a mapping that holds at least that many bytes.
size_t rounded(size_t bytes);
// Takes the pages of that range now, all in one call: far cheaper than a
// fault for each page as rows are written one by one. Where the system
// cannot, they are taken as they are written, as ever.
void take(void* at, size_t bytes);
// For a test of a shortage: the system gives that many more mappings and
// growths, and refuses every one after them as it does when it has no memory
// to give; a negative count gives all again.
void giveOnly(long grants);
} // namespace pages

// An array of plain values for a great many rows, in pages of its own: it
// grows by remapping, never by copying into a second block, its pages are
// taken only as rows are written (a short stretch ahead of them, never
// beyond its room), and clearing it gives them all back to the system at
// once, not to the heap where they would stay. Huge pages, where asked for,
// save page faults for an array that is filled at once.
template <class T> class PageArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PageArray() = default;
    explicit PageArray(bool hugePages) : huge_(hugePages) {}
    PageArray(const PageArray& other) : huge_(other.huge_) {
        reserve(other.size_);
        if (other.size_ > 0)
            std::memcpy(static_cast<void*>(data_), other.data_, size_t(other.size_) * sizeof(T));
        size_ = other.size_;
    }
    PageArray(PageArray&& other) noexcept { swap(other); }
    PageArray& operator=(PageArray other) noexcept {
        swap(other);
        return *this;
    }
    ~PageArray() { clear(); }

    void swap(PageArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(bytes_, other.bytes_);
        std::swap(taken_, other.taken_);
        std::swap(huge_, other.huge_);
    }

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    qsizetype capacity() const { return qsizetype(bytes_ / sizeof(T)); }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](qsizetype i) { return data_[i]; }
    const T& operator[](qsizetype i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // Room for at least that many rows in all.
    void reserve(qsizetype rows) {
        const size_t wanted = size_t(std::max<qsizetype>(rows, 0)) * sizeof(T);
        if (wanted <= bytes_)
            return;
        const size_t bytes = pages::rounded(wanted);
        data_ =
            static_cast<T*>(data_ ? pages::remap(data_, bytes_, bytes) : pages::map(bytes, huge_));
        bytes_ = bytes;
    }
    // Room for at least that many rows in all, for an array about to be
    // filled up to there: the pages of the rows to come are taken at once.
    void reserveToFill(qsizetype rows) {
        reserve(rows);
        takeUpTo(size_t(std::max<qsizetype>(rows, 0)) * sizeof(T));
    }
    // Room for that many more, and at least as much again as there is, so
    // that adding rows one by one grows the array a few times only.
    void reserveMore(qsizetype more) {
        if (size_ + more > capacity())
            reserve(std::max(size_ + more, 2 * capacity()));
    }
    void append(const T& row) {
        reserveMore(1);
        takeAhead(1);
        data_[size_++] = row;
    }
    // That many rows more at the end, not yet set: the caller writes them.
    T* grow(qsizetype rows) {
        reserveMore(rows);
        takeAhead(rows);
        T* const added = data_ + size_;
        size_ += rows;
        return added;
    }
    // Keeps the first rows; their pages stay for rows added later.
    void truncate(qsizetype rows) { size_ = std::clamp<qsizetype>(rows, 0, size_); }
    // Gives every page back.
    void clear() {
        if (data_)
            pages::unmap(data_, bytes_);
        data_ = nullptr;
        size_ = 0;
        bytes_ = 0;
        taken_ = 0;
    }

private:
    // Rows written one by one take their pages a stretch ahead, in one call
    // each, never beyond the room reserved: a fault for every page costs
    // more than the rows' own writing.
    static constexpr size_t TakenAhead = 256 * 1024;

    void takeAhead(qsizetype more) {
        const size_t needed = size_t(size_ + more) * sizeof(T);
        if (needed > taken_)
            takeUpTo(std::max(needed, taken_ + TakenAhead));
    }
    void takeUpTo(size_t bytes) {
        bytes = std::min(bytes, bytes_);
        if (bytes <= taken_)
            return;
        pages::take(reinterpret_cast<char*>(data_) + taken_, bytes - taken_);
        taken_ = bytes;
    }

    T* data_ = nullptr;
    qsizetype size_ = 0;
    size_t bytes_ = 0;
    // The bytes from the start whose pages are taken already.
    size_t taken_ = 0;
    bool huge_ = false;
};

} // namespace fw

#pragma once
// A control array: members indexed from 0, possibly with gaps, created at
// design time or at run time (download panels). The members sit in one
// block by index: the loops over every download panel walk it often, and a
// tree of thousands of nodes is slow to walk.
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace ctl {

template <typename T>
class ControlArray
{
    // Each slot holds its index, or kGap where no member was set.
    using Slot = std::pair<int, T *>;
    static constexpr int kGap = -1;

public:
    // Visits the members in the order of their indexes, gaps passed over.
    class Iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Slot;
        using difference_type = std::ptrdiff_t;
        using pointer = const Slot *;
        using reference = const Slot &;

        Iterator() = default;
        reference operator*() const { return *m_at; }
        pointer operator->() const { return m_at; }
        Iterator &operator++()
        {
            do
                ++m_at;
            while (m_at != m_end && m_at->first == kGap);
            return *this;
        }
        Iterator &operator--()
        {
            do
                --m_at;
            while (m_at->first == kGap); // the first member is never a gap once reached from end()
            return *this;
        }
        bool operator==(const Iterator &o) const { return m_at == o.m_at; }
        bool operator!=(const Iterator &o) const { return m_at != o.m_at; }

    private:
        friend class ControlArray;
        Iterator(const Slot *at, const Slot *end) : m_at(at), m_end(end) {}
        const Slot *m_at = nullptr;
        const Slot *m_end = nullptr;
    };

    T *operator[](int i) const { return contains(i) ? m_slots[static_cast<std::size_t>(i)].second : nullptr; }
    void set(int i, T *w)
    {
        if (i < 0)
            return;
        const auto at = static_cast<std::size_t>(i);
        if (at >= m_slots.size())
            m_slots.resize(at + 1, Slot(kGap, nullptr));
        if (m_slots[at].first == kGap)
            ++m_count;
        m_slots[at] = Slot(i, w);
    }
    bool contains(int i) const
    {
        return i >= 0 && static_cast<std::size_t>(i) < m_slots.size()
               && m_slots[static_cast<std::size_t>(i)].first != kGap;
    }
    // Number of members (the template included for the panel arrays).
    int count() const { return m_count; }
    // The highest index set (the block only grows up to a member).
    int ubound() const { return static_cast<int>(m_slots.size()) - 1; }
    Iterator begin() const
    {
        Iterator it(m_slots.data(), m_slots.data() + m_slots.size());
        if (it.m_at != it.m_end && it.m_at->first == kGap)
            ++it;
        return it;
    }
    Iterator end() const
    {
        const Slot *last = m_slots.data() + m_slots.size();
        return Iterator(last, last);
    }

private:
    std::vector<Slot> m_slots;
    int m_count = 0;
};

} // namespace ctl

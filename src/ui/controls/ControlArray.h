#pragma once
// A control array: members indexed from 0, possibly with gaps, created at
// design time or at run time (download panels).
#include <map>

namespace ctl {

template <typename T>
class ControlArray
{
public:
    T *operator[](int i) const
    {
        auto it = m_items.find(i);
        return it == m_items.end() ? nullptr : it->second;
    }
    void set(int i, T *w) { m_items[i] = w; }
    bool contains(int i) const { return m_items.count(i) != 0; }
    // Number of members (the template included for the panel arrays).
    int count() const { return static_cast<int>(m_items.size()); }
    int ubound() const { return m_items.empty() ? -1 : m_items.rbegin()->first; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::map<int, T *> m_items;
};

} // namespace ctl

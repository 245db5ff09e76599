#pragma once
// Control arrays: elements by index, with gaps. Elements made with add() are the
// designed ones; Load() makes a run-time copy of the lowest element, hidden until shown.
// The wiring given to onLoad() is applied to every element, so one handler serves all,
// told apart by Index().

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "frontend/forms/control.hpp"

namespace forms {

template <class T>
class ControlArray {
  public:
    using Factory = std::function<std::unique_ptr<T>(Container&, const std::string&)>;

    ControlArray(Container& parent, std::string name, Factory make = nullptr)
        : parent_(parent), name_(std::move(name)), make_(std::move(make)) {
        if (!make_)
            make_ = [](Container& c, const std::string& n) { return std::make_unique<T>(c, n); };
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    const std::string& Name() const { return name_; }

    T& operator()(int i) const {
        auto it = items_.find(i);
        if (it == items_.end())
            throw VbError(errMissingElement,
                          "Control array element '" + std::to_string(i) + "' doesn't exist");
        return *it->second;
    }
    bool exists(int i) const { return items_.count(i) != 0; }
    int Count() const { return static_cast<int>(items_.size()); }
    int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int UBound() const { return items_.empty() ? 0 : items_.rbegin()->first; }

    // A designed element: shown with the form, kept until the form goes.
    T& add(int i) {
        T& t = create(i);
        designed_.insert(i);
        return t;
    }
    // A run-time element, copied from the lowest one and hidden.
    T& Load(int i) {
        if (items_.empty()) return add(i);
        if (exists(i)) throw VbError(360, "Object already loaded");
        const T& model = *items_.begin()->second;
        T& t = create(i);
        t.copyDesign(model);
        t.setVisible(false);
        return t;
    }
    void Unload(int i) {
        if (!exists(i))
            throw VbError(errMissingElement,
                          "Control array element '" + std::to_string(i) + "' doesn't exist");
        if (designed_.count(i)) throw VbError(362, "Can't unload controls created at design time");
        items_.erase(i);
    }

    void onLoad(std::function<void(T&)> wire) {
        wire_ = std::move(wire);
        for (auto& [i, t] : items_) wire_(*t);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    T& create(int i) {
        if (exists(i)) throw VbError(360, "Object already loaded");
        auto t = make_(parent_, name_);
        t->setIndex(i);
        T& ref = *t;
        items_[i] = std::move(t);
        if (wire_) wire_(ref);
        return ref;
    }

    Container& parent_;
    std::string name_;
    Factory make_;
    std::map<int, std::unique_ptr<T>> items_;
    std::set<int> designed_;
    std::function<void(T&)> wire_;
};

}  // namespace forms

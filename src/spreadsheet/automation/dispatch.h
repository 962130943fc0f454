// Base of the spreadsheet automation objects: a reference-counted object that wrappers attach to.
// A new object starts with one reference, owned by whoever created or was handed it.
#pragma once

#include <atomic>

class IDispatch {
public:
    IDispatch(const IDispatch&) = delete;
    IDispatch& operator=(const IDispatch&) = delete;

    unsigned long AddRef() { return ++references_; }
    unsigned long Release() {
        const unsigned long left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    IDispatch() = default;
    virtual ~IDispatch() = default;

private:
    std::atomic<unsigned long> references_{1};
};

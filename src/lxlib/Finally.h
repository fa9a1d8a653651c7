#pragma once
// Runs its function when it goes out of scope, also when an exception passes.

#include <utility>

template <class F> class TFinally {
public:
    explicit TFinally(F Fn)
        : FFn(std::move(Fn))
    {
    }
    ~TFinally() { FFn(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FFn;
};

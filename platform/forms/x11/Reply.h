#pragma once
// Every reply the X server sends is memory that the caller frees with free(). A reply is held in
// this type from the moment it arrives, so that no path forgets it.

#include <cstdlib>
#include <memory>

namespace forms::x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace forms::x11

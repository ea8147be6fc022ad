// Channel changes one at a time: Module_SetChannel, Module_Stop and the stop
// at unload each close the filter and stop the worker, then maybe start them
// again, and two of them at once could leave a filter open at the host or
// two workers on one ring. Whatever threads the host calls them from, they
// run one after another.
#pragma once

#include <cstdint>

namespace ttx {

// One call's request, copied out of the host's ChannelInfo, which is the
// host's only for the length of the call.
struct ChannelChange {
    enum class Kind { stop, noChannel, channel };
    Kind kind = Kind::stop;
    std::uint32_t pid = 0;
    std::int32_t subtitlePage = 0;
    char language[5] = {};  // the four bytes of the field and a NUL
};

// Calling thread: runs the change on the parser once no other thread's
// change is running. While it waits, the thread goes on handling the
// messages sent to its windows, since the running change may be sending the
// filter requests there. A change that a thread asks for from inside a
// message it handles during its own change (a host's handler called within
// the module's wait) runs as soon as that change is done, before the outer
// call returns.
void RunChannelChange(const ChannelChange& change);

}  // namespace ttx

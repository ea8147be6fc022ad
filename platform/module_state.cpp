// The parts of the module services that need nothing of the operating
// system: the general heap with its test seam, the seam of event creation,
// and the exit flag.
#include <atomic>
#include <cstdlib>

#include "platform/event.h"
#include "platform/module.h"

namespace ttx::platform {
namespace {

std::atomic<AllocationFailureHook> allocationFailureHook{nullptr};
std::atomic<EventCreationFailureHook> eventCreationFailureHook{nullptr};
std::atomic<bool> processExiting{false};

}  // namespace

void* HeapAllocate(std::size_t bytes) {
    const AllocationFailureHook hook = allocationFailureHook.load();
    if (hook != nullptr && hook(bytes)) return nullptr;
    return std::malloc(bytes);
}

void HeapRelease(void* block) { std::free(block); }

void SetAllocationFailureHook(AllocationFailureHook hook) { allocationFailureHook.store(hook); }

void SetEventCreationFailureHook(EventCreationFailureHook hook) {
    eventCreationFailureHook.store(hook);
}

bool EventCreationRefused() {
    const EventCreationFailureHook hook = eventCreationFailureHook.load();
    return hook != nullptr && hook();
}

bool ProcessIsExiting() { return processExiting.load(); }

void MarkProcessExiting() { processExiting.store(true); }

}  // namespace ttx::platform

/* Every field of the kit's records that the module declares as a record of
 * its own, as one list that the C and the C++ side of the layout test both
 * expand: X(record, field). */
#ifndef KIT_FIELDS_H
#define KIT_FIELDS_H

#include <stddef.h>

#define KIT_RECORD_FIELDS(X)               \
    X(ModuleInfo, size)                    \
    X(ModuleInfo, moduleKind)              \
    X(ModuleInfo, interfaceVersion)        \
    X(ModuleInfo, moduleCount)             \
    X(ModuleInfo, moduleVersion)           \
    X(ModuleInfo, untouched20)             \
    X(ModuleInfo, hostWindow)              \
    X(ModuleInfo, hostDeviceId)            \
    X(ModuleSubInfo, size)                 \
    X(ModuleSubInfo, subModuleNumber)      \
    X(ModuleSubInfo, subModuleNumberCheck) \
    X(ModuleSubInfo, copyFromCheck)        \
    X(ModuleSubInfo, untouched13)          \
    X(ModuleSubInfo, displayName)          \
    X(ModuleSubInfo, untouched20)          \
    X(ModuleSubInfo, capabilities)         \
    X(ModuleSubInfo, enabled)              \
    X(ModuleSubInfo, filterActive)         \
    X(ModuleSubInfo, untouched30)          \
    X(FilterRequest, deviceId)             \
    X(FilterRequest, zero)                 \
    X(FilterRequest, pid)                  \
    X(FilterRequest, moduleName)           \
    X(FilterRequest, unused36)             \
    X(FilterRequest, dataCallback)         \
    X(FilterRequest, filterHandle)         \
    X(FilterRequest, five)                 \
    X(FilterRequest, allOnes)              \
    X(FilterRequest, streamId)             \
    X(FilterRequest, zero54)               \
    X(FilterRequest, three)                \
    X(FilterRequest, one)                  \
    X(FilterRequest, unused57)             \
    X(SubtitleText, size)                  \
    X(SubtitleText, reserved4)             \
    X(SubtitleText, pts)                   \
    X(SubtitleText, text)                  \
    X(SubtitleText, reserved262)           \
    X(SubtitleText, hostDeviceId)          \
    X(SubtitleText, reserved268)

/* ChannelInfo is read by offset in the module, so it has no field list of
 * its own there; CharTable is an array there. */
#define KIT_RECORDS(X) X(ModuleInfo) X(ModuleSubInfo) X(FilterRequest) X(SubtitleText)

/* A field, or with offset 0 a whole record, as one compiler lays it out. */
struct KitLayout {
    const char* name;
    size_t offset;
    size_t size;
};

#ifdef __cplusplus
extern "C" {
#endif
/* The C compiler's layouts, in the list's order, records after fields. */
extern const struct KitLayout kitLayoutsC[];
extern const size_t kitLayoutCountC;
/* Module_Start through the kit's C prototype: 1 when sub-module 0 is
 * accepted and sub-module 1 refused. */
int KitStartFromC(void);
#ifdef __cplusplus
}
#endif

#endif /* KIT_FIELDS_H */

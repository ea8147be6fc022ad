/* The kit header compiled as C99: the layouts that a C host sees, for the
 * C++ side of the test to compare with the module's records. */
#include "kit_fields.h"
#include "teletext_module.h"

#define C_FIELD(record, field) \
    {#record "." #field, offsetof(record, field), sizeof(((record*)0)->field)},
#define C_RECORD(record) {#record, 0, sizeof(record)},

const struct KitLayout kitLayoutsC[] = {KIT_RECORD_FIELDS(C_FIELD) KIT_RECORDS(C_RECORD)};
const size_t kitLayoutCountC = sizeof kitLayoutsC / sizeof kitLayoutsC[0];

int KitStartFromC(void) { return Module_Start(0) && !Module_Start(1); }

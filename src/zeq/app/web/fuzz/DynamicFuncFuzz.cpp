// libFuzzer target: any page message, as UTF-8, through the page-command parser and a command table.
#include "../DynamicFunc.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString message = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    int ran = 0;
    const zeq::DynamicFunc::Table table{
        {QStringLiteral("f"), [&](const QVariantList &a) { ran += int(a.size()); }}};
    (void)zeq::DynamicFunc::run(table, message);
    if (const auto call = zeq::DynamicFunc::parse(message)) {
        if (call->name.isEmpty())
            __builtin_trap(); // a parsed message always has a name
    }
    return 0;
}

// Fuzz entry of the .xlsx reader: any bytes must end in rows or in a message, never in a crash.
// Built with clang's -fsanitize=fuzzer where clang is present (fuzz_xlsx); the corpus in
// corpus/xlsx is replayed through the same entry by test_sheet_corpus in every build.
#include "platform/sheet/sheetreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zarvo::sheet::SheetData sheet;
    QString error;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!zarvo::sheet::readXlsxBytes(bytes, &sheet, &error, 1000, 64) && error.isEmpty())
        __builtin_trap();
    return 0;
}

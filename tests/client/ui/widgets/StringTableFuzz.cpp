// Arbitrary bytes as a language file: the reader must end with a defined table, never crash.
// Each input is read twice: as it is, and as a sequence of XML pieces chosen by its bytes, so
// that the runs reach nesting, entities, CDATA and encodings and not only the first error.
#include "StringTableHarness.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kPieces[] = {
    "<string>", "</string>", "<string/>", "<String>", "<a>", "</a>", "<b x=\"1\">", "</b>", "text", "  \n",
    "&amp;", "&lt;", "&#x41;", "&#0;", "&e;", "&undeclared;", "<![CDATA[", "]]>", "<!-- c -->", "<?pi x?>",
    "<!DOCTYPE r [<!ENTITY e \"&f;&f;&f;&f;\"><!ENTITY f \"&g;&g;&g;&g;\"><!ENTITY g \"xxxxxxxx\">]>",
    "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/hostname\">]>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xC3\xA9", "\xFF\xFE", "<", ">", "\"", "]]>", "<r>", "</r>",
};
constexpr size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readStringTable(QByteArray(reinterpret_cast<const char*>(data), int(size)));

    QByteArray pieces;
    for (size_t i = 0; i < size; ++i) {
        pieces.append(kPieces[data[i] % kPieceCount]);
    }
    readStringTable(pieces);
    return 0;
}

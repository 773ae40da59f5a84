/*
 * Reads files whole and extracts the content stream of object 4 from a PDF, inflating it with zlib
 * when its dictionary names FlateDecode.
 */
#include "tests/support/pdf_content.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace drav::test {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string content_of(const std::string& pdf) {
    const std::size_t dict = pdf.find("4 0 obj\n<< /Length ");
    if (dict == std::string::npos) return {};
    // 19 is the length of the searched prefix, so the digits of /Length are read from just after
    // it.
    const std::size_t length = std::strtoull(pdf.c_str() + dict + 19, nullptr, 10);
    const std::size_t start = pdf.find(">>\nstream\n", dict);
    // 10 is the length of the >>\nstream\n marker; the stream must fit inside the file and be
    // followed at once by the 10 characters \nendstream.
    if (start == std::string::npos || start + 10 + length > pdf.size()) return {};
    const std::string stream = pdf.substr(start + 10, length);
    if (pdf.substr(start + 10 + length, 10) != "\nendstream") return {};
    const bool deflated = pdf.substr(dict, start - dict).find("/FlateDecode") != std::string::npos;
    if (!deflated) return stream;
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    char buf[1 << 15];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    // A stream that stops before its end, or a zlib error, gives an empty string rather than
    // partial output.
    return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace drav::test

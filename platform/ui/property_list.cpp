/*
 * Parses an XML property list by recursive descent over one QXmlStreamReader. parse_property_list
 * checks the <plist> root, reads exactly one value, then drains the stream so malformed text after
 * it is still caught. read_value chooses by element name; dict and array go through read_children,
 * which pairs each <key> with the element after it, and the two recurse through each other with a
 * depth count. Every failure is raised on the reader, so one message with line and column
 * describes any of them.
 */
#include "platform/ui/property_list.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

namespace plat {

namespace {

// Deeper nesting than any property list we ship is refused rather than
// recursed into without end.
constexpr int max_depth = 64;

// Declared ahead because read_children and read_value call each other.
bool read_value(QXmlStreamReader& xml, PlistValue& out, int depth);

// Reads the children of the element just started into `out`; false on error.
bool read_children(QXmlStreamReader& xml, PlistValue& out, int depth) {
    std::string key;
    bool have_key = false;
    while (xml.readNextStartElement()) {
        // A <key> counts as a key only inside a dict; in an array it reaches read_value and is
        // refused as an unknown element.
        if (out.kind == PlistValue::Kind::dict && xml.name() == u"key") {
            if (have_key) {
                xml.raiseError(QStringLiteral("a key without a value"));
                return false;
            }
            // readElementText stops on the key's end tag, so the next readNextStartElement finds
            // its value.
            key = xml.readElementText().toStdString();
            if (xml.hasError()) return false;
            have_key = true;
            continue;
        }
        PlistValue v;
        if (!read_value(xml, v, depth + 1)) return false;
        if (out.kind == PlistValue::Kind::dict) {
            if (!have_key) {
                xml.raiseError(QStringLiteral("a value without a key"));
                return false;
            }
            // A repeated key replaces the earlier value.
            out.entries[key] = std::move(v);
            have_key = false;
        } else {
            out.items.push_back(std::move(v));
        }
    }
    if (have_key) {
        xml.raiseError(QStringLiteral("a key without a value"));
        return false;
    }
    // readNextStartElement also stops on error, so the loop ending does not mean success.
    return !xml.hasError();
}

bool read_value(QXmlStreamReader& xml, PlistValue& out, int depth) {
    // The root value is depth 0 and each container's children one more, so a value nested 65
    // levels below the root is refused.
    if (depth > max_depth) {
        xml.raiseError(QStringLiteral("nested too deeply"));
        return false;
    }
    const QStringView tag = xml.name();
    if (tag == u"dict") {
        out.kind = PlistValue::Kind::dict;
        return read_children(xml, out, depth);
    }
    if (tag == u"array") {
        out.kind = PlistValue::Kind::array;
        return read_children(xml, out, depth);
    }
    if (tag == u"string") {
        out.kind = PlistValue::Kind::string;
        out.text = xml.readElementText().toStdString();
        return !xml.hasError();
    }
    if (tag == u"true" || tag == u"false" || tag == u"integer" || tag == u"real" || tag == u"date" ||
        tag == u"data") {
        out.kind = PlistValue::Kind::other;
        // The content is read only to move past the end tag and is then discarded.
        xml.readElementText();
        return !xml.hasError();
    }
    xml.raiseError(QStringLiteral("unknown element <%1>").arg(tag.toString()));
    return false;
}

}  // namespace

std::optional<PlistValue> parse_property_list(const std::string& text, std::string* error) {
    // fromRawData does not copy, which holds because text outlives the reader in this function.
    QXmlStreamReader xml(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    std::optional<PlistValue> result;
    if (xml.readNextStartElement()) {
        if (xml.name() != u"plist") {
            xml.raiseError(QStringLiteral("not a property list"));
        } else if (xml.readNextStartElement()) {
            PlistValue v;
            if (read_value(xml, v, 0)) {
                // Nothing but the end of <plist> may follow the root.
                if (xml.readNextStartElement()) xml.raiseError(QStringLiteral("more than one root value"));
                else result = std::move(v);
            }
        } else if (!xml.hasError()) {
            // <plist></plist> lands here.
            xml.raiseError(QStringLiteral("an empty property list"));
        }
    }
    if (!xml.hasError()) {
        while (!xml.atEnd()) xml.readNext();
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1, column %2: %3")
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber())
                         .arg(xml.errorString())
                         .toStdString();
        return std::nullopt;
    }
    if (!result && error) *error = "no property list";
    return result;
}

std::optional<PlistValue> read_property_list(const std::filesystem::path& file, std::string* error) {
    // A pen table is a few kilobytes: anything huge is not one of ours and is
    // treated as unreadable.
    constexpr qint64 max_size = 4 << 20;
    QFile f(QString::fromStdString(file.string()));
    // An unopenable file answers nothing without setting *error.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    if (f.size() > max_size) return std::nullopt;
    const QByteArray bytes = f.readAll();
    return parse_property_list(bytes.toStdString(), error);
}

}  // namespace plat

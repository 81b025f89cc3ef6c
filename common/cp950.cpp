/*
 * Converts text between QString and code page 950 bytes through iconv. Empty and pure ASCII input
 * returns early without iconv; the rest goes through a handle kept per thread and direction, which
 * is reset before each use because it outlives the call. When iconv rejects part of the input,
 * both loops put in a substitute, step past it and carry on, so bad input never ends the
 * conversion early.
 */
#include "common/cp950.h"

#include <QVarLengthArray>

#include <cerrno>
#include <iconv.h>

namespace {

// One conversion handle per thread and direction: iconv handles keep state and are costly to
// open.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    // A copy would close the same iconv handle a second time.
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }
    // Null buffers put the handle back into its initial state, so nothing left by an earlier text
    // or a rejected character affects what follows.
    void resetState() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter c("CP950", "UTF-16LE");
    return c;
}

Converter &decoder()
{
    thread_local Converter c("UTF-16LE", "CP950");
    return c;
}

} // namespace

namespace {

// Code page 950 keeps ASCII as it is; most frames (base64 and numbers) hold nothing else.
bool allAscii(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool allAscii(const QByteArray &bytes)
{
    for (const char b : bytes) {
        // Plain char may be signed, so without the cast a byte such as 0xA4 would compare as
        // negative and pass for ASCII.
        if (uchar(b) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QByteArray toCp950(const QString &text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    if (allAscii(text))
        return text.toLatin1();
    Converter &c = encoder();
    if (!c.valid()) {
        // No code page 950 in this C library: keep what is ASCII.
        for (QChar ch : text)
            out.append(ch.unicode() < 0x80 ? char(ch.unicode()) : '?');
        return out;
    }
    c.resetState();
    // A UTF-16 unit needs at most two bytes here: two Chinese characters get 2 * 2 + 8 = 12 bytes
    // and use 4.
    out.resize(text.size() * 2 + 8);
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        const size_t r = iconv(c.handle(), &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            break;
        // The output is full, while in and inLeft already stand behind the converted part.
        // Resizing may move the array, so dst is rebuilt from its offset before iconv continues.
        if (errno == E2BIG) {
            const qptrdiff used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // A character outside code page 950 (or a lone surrogate): one "?" for it.
        const char16_t unit = char16_t(uchar(in[0]) | (uchar(in[1]) << 8));
        // A surrogate pair is skipped whole, 4 bytes for one "?"; a surrogate without its partner
        // takes only 2.
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4) {
            const char16_t next = char16_t(uchar(in[2]) | (uchar(in[3]) << 8));
            if (QChar::isLowSurrogate(next))
                skip = 4;
        }
        in += skip;
        inLeft -= skip;
        if (outLeft < 1) {
            const qptrdiff used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *dst++ = '?';
        --outLeft;
        c.resetState();
    }
    out.resize(dst - out.data());
    return out;
}

QString fromCp950(const QByteArray &bytes)
{
    QString out;
    if (bytes.isEmpty())
        return out;
    if (allAscii(bytes))
        return QString::fromLatin1(bytes);
    Converter &c = decoder();
    if (!c.valid()) {
        for (char b : bytes)
            out.append(uchar(b) < 0x80 ? QChar(uchar(b)) : QChar(QChar::ReplacementCharacter));
        return out;
    }
    c.resetState();
    // Neither a single byte nor a pair decodes to more units than it has bytes, and a bad byte
    // gives one U+FFFD, so the loop needs no growth step.
    QVarLengthArray<char16_t, 512> buffer(bytes.size() + 1);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = reinterpret_cast<char *>(buffer.data());
    size_t outLeft = size_t(buffer.size()) * 2;
    while (inLeft > 0) {
        const size_t r = iconv(c.handle(), &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            break;
        // A byte that does not start a code page 950 character (or a cut-off pair): U+FFFD.
        ++in;
        // Only one byte is dropped, so the next one is tried as the start of a character.
        --inLeft;
        *reinterpret_cast<char16_t *>(dst) = QChar::ReplacementCharacter;
        dst += 2;
        outLeft -= 2;
        c.resetState();
    }
    const qsizetype units = (dst - reinterpret_cast<char *>(buffer.data())) / 2;
    return QString(reinterpret_cast<const QChar *>(buffer.data()), units);
}

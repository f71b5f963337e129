#pragma once
// Splits action bytes into records (code, payload) without interpreting them,
// and lists them as text for tools. Every read stays inside the bytes given.

#include "flash/swf/actionCode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vedaris::flash::swf {

struct ActionRecord {
    uint8_t code = 0;
    int offset = 0;     // of the code byte
    int data = 0;       // first payload byte
    int length = 0;     // payload bytes
    int next() const { return data + length; }
    ActionCode action() const { return ActionCode(code); }
};

// Reads the record at `pc` of `size` bytes; false when its header or payload would
// run past the end (the block ends there, as the player ended it).
inline bool readAction(const char *bytes, int size, int pc, ActionRecord &out)
{
    if (pc < 0 || pc >= size)
        return false;
    out.code = uint8_t(bytes[pc]);
    out.offset = pc;
    out.data = pc + 1;
    out.length = 0;
    if (!hasPayload(out.code))
        return true;
    if (pc + 3 > size)
        return false;
    out.length = int(uint8_t(bytes[pc + 1]) | (uint8_t(bytes[pc + 2]) << 8));
    out.data = pc + 3;
    return out.data + out.length <= size;
}

// One line per action: offset, name and operands ("0012 Push 'a', 2"); bodies of
// functions, With and Try blocks are indented under them. Strings of SWF 5 and
// earlier are read in the course's code page.
QStringList disassembleActions(const QByteArray &code, int swfVersion);

// Text of SWF 5 and earlier movies is in the course's code page, later text UTF-8.
QString decodeActionString(const char *bytes, int length, int swfVersion);

} // namespace vedaris::flash::swf

#pragma once

// Sound tags: DefineSound as a dictionary entry, and the frame and button tags that
// start sounds, decoded from the bytes the timeline keeps for them.

#include "flash/swf/bitReader.h"
#include "flash/swf/swfTypes.h"

#include <array>

namespace vedaris::flash::swf {

bool decodeDefineSound(BitReader &r, SoundDef &out);
bool readSoundInfo(BitReader &r, SoundInfo &out);
// StartSound (15) or StartSound2 (89) from the tag body.
bool decodeStartSound(const QByteArray &body, uint16_t code, int swfVersion, StartSound &out);
// SoundStreamHead (18) or SoundStreamHead2 (45).
bool decodeStreamHead(const QByteArray &body, SoundStreamHead &out);
// The four state-change sounds of DefineButtonSound (after the button id); a
// truncated tag keeps the entries read before the cut.
std::array<ButtonSound, 4> decodeButtonSounds(const QByteArray &body);

} // namespace vedaris::flash::swf

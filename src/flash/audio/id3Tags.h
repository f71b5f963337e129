#pragma once
// The tags of an MP3 file as Sound.id3 shows them: ID3v2 (2.3, 2.4) text and
// comment frames, else an ID3v1 trailer.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace vedaris::flash::audio {

struct Id3Frame {
    QString id;   // "TIT2", "COMM", ...
    QString text;
};

// In file order; empty when the file has no tags.
std::vector<Id3Frame> readId3(const QByteArray &file);

} // namespace vedaris::flash::audio

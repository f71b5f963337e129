#pragma once
// The frames of an MPEG audio layer III stream, found by their headers: what a
// stream sound's blocks are cut from (authoring, tests) and how long each lasts.

#include <QByteArray>

#include <vector>

namespace vedaris::flash::audio {

struct Mp3Frame {
    qsizetype offset = 0, size = 0;
    int sampleRate = 0;
    int samples = 0; // per channel: 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
};

// Skips bytes that are no frame header (ID3 tags, junk); stops at a frame cut short.
std::vector<Mp3Frame> findMp3Frames(const QByteArray &data);

} // namespace vedaris::flash::audio

#pragma once
// vedaris-swfgen's input: a movie described line by line, so that the demo
// course's lessons are kept as readable text and built into SWF at build time.
//
//   # comment
//   movie 640x480 fps=12 frames=96 background=#F4F1E8
//   shape NAME rect X Y W H fill=#RRGGBB [line=W:#RRGGBB]
//   shape NAME ellipse CX CY RX RY fill=#RRGGBB [line=W:#RRGGBB]
//   text NAME X Y W H [size=PX] [color=#RRGGBB] [align=left|center|right] [var=NAME] [text="..."]
//   button NAME SHAPE [over=SHAPE] [down=SHAPE] release="ACTIONS"
//   at F place NAME depth=D [x=] [y=] [scale=] [rotate=] [alpha=]
//   at F remove depth=D
//   at F action "ACTIONS"
//   tween depth=D frames=A-B [x=X0..X1] [y=..] [scale=..] [rotate=..] [alpha=..]
//
// Frames count from 1; coordinates are pixels, angles degrees, alpha 0..1.
// ACTIONS are statements of the action assembler (flash/authoring), plus
// "fscommand NAME [ARGS]" for the course's commands.

#include <QByteArray>
#include <QString>

namespace vedaris::swfgen {

struct BuildResult {
    QByteArray swf;
    QString error; ///< "line N: why" when the description is wrong
    bool ok() const { return error.isEmpty(); }
};

/// Builds the SWF file the description text stands for.
BuildResult buildMovie(const QString &description);

} // namespace vedaris::swfgen

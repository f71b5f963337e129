#pragma once
// Instances on a display list: graphics (shapes, static text, morphs), edit text
// fields, buttons and movie clips with their own timelines.

#include "flash/core/textContent.h"
#include "flash/swf/swfFilters.h"
#include "flash/swf/swfTypes.h"

#include <QRectF>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace vedaris::flash::avm1 {
class MovieClipObject;
}

namespace vedaris::flash::core {

class Player;
class MovieClip;
class Drawing;
struct ActionQueue;

// Depths from PlaceObject tags count from 1; ActionScript sees them shifted so
// that timeline depths are negative and script-created ones start at 0.
constexpr int ScriptDepthOffset = 16384;

class DisplayObject {
public:
    enum class Type { Graphic, MovieClip, EditText, Button };

    DisplayObject(Player &player, Type type) : m_player(player), m_type(type) { serial = nextSerial(); }
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject &) = delete;
    DisplayObject &operator=(const DisplayObject &) = delete;

    Player &player() const { return m_player; }
    Type type() const { return m_type; }
    MovieClip *asClip();
    // What holds children: clips, and buttons (those of the state they show).
    MovieClip *asContainer();
    const MovieClip *asContainer() const;
    // The movie whose dictionary the object's definitions come from: the player's own
    // movie unless the object belongs to a movie loaded into a clip or level.
    const swf::Movie &definitions() const;
    // Null for the player's own movie; set by the clip a movie was loaded into and
    // inherited by everything placed inside it (MovieClip::insertChild).
    const swf::Movie *definitionsMovie = nullptr;
    // The clip holding the loaded movie the object belongs to; null for the player's own.
    MovieClip *loadedContentHolder();

    // Bounds in the object's own coordinates, twips; empty when it has none.
    virtual QRectF localBounds() const;
    // Bounds in the parent's coordinates.
    QRectF boundsInParent() const;
    // Matrix from this object's space to the stage.
    swf::Matrix stageMatrix() const;

    // The ActionScript object of clips and text fields, created on first use.
    avm1::MovieClipObject *scriptObject();
    avm1::MovieClipObject *existingScriptObject() const { return m_object; }

    MovieClip *parent = nullptr;
    int depth = 0;
    uint16_t characterId = 0;
    const swf::Character *character = nullptr;
    swf::Matrix matrix;
    swf::ColorTransform cxform;
    uint16_t ratio = 0;
    int clipDepth = 0;
    QString name;
    bool visible = true;
    // Scale and rotation (degrees) as a script last set them, which the matrix cannot tell
    // (a negative scale, an infinite one): valid while the matrix is the one they made.
    struct ScriptScale {
        swf::Matrix made;
        double xscale = 100, yscale = 100, rotation = 0;
        bool valid = false;
    } scriptScale;
    // Once a script sets a transform property, the timeline no longer moves the object.
    bool scriptTransformed = false;
    // Created by attachMovie/duplicateMovieClip/createEmptyMovieClip: kept when the
    // timeline rebuilds its display list.
    bool dynamic = false;
    // The object was placed during the current tick and does not advance until the next.
    bool placedThisTick = false;
    // Order of creation: the player ran newer clips' frames first.
    quint64 serial = 0;
    // Removed by its timeline but kept until the next frame for its unload handler
    // (Player::deferRemoval): no other script or event of it runs.
    bool unloaded = false;
    // The frame of the timeline tag that placed the object (-1 for script-made ones).
    int placeFrame = -1;
    std::vector<swf::ClipAction> clipActions;
    // setMask(): the face of the clip that masks this one, if any.
    avm1::MovieClipObject *maskedBy = nullptr;
    // How the object is composited: bitmap filters, blend mode (0 and 1 both
    // normal), bitmap caching (accepted; drawing is the same), an opaque
    // background behind its bounds, the 9-slice grid of a clip (twips; empty: none).
    std::vector<swf::Filter> filters;
    uint8_t blendMode = 0;
    bool cacheAsBitmap = false;
    bool hasOpaqueBackground = false;
    swf::RGBA opaqueBackground;
    QRectF scale9Grid;

private:
    static quint64 nextSerial();
    Player &m_player;
    Type m_type;
    avm1::MovieClipObject *m_object = nullptr;
};

class GraphicInstance : public DisplayObject {
public:
    explicit GraphicInstance(Player &p) : DisplayObject(p, Type::Graphic) {}
};

// The settings of a text field scripts read and write (TextField properties).
struct TextFieldProps {
    bool input = false;
    bool background = false, border = false;
    uint32_t backgroundColor = 0xFFFFFF, borderColor = 0;
    int maxChars = 0; // 0: no limit (null)
    bool multiline = false, wordWrap = false, password = false, selectable = true;
    bool embedFonts = false, condenseWhite = false, mouseWheelEnabled = true;
    QString restrict; // null: anything may be typed
    QString autoSize = QStringLiteral("none");
    int scroll = 1, hscroll = 0;
    QString antiAliasType = QStringLiteral("normal"), gridFitType = QStringLiteral("pixel");
    double sharpness = 0, thickness = 0;
};

class EditTextInstance : public DisplayObject {
public:
    explicit EditTextInstance(Player &p) : DisplayObject(p, Type::EditText) {}
    const swf::EditText *definition() const;
    QRectF localBounds() const override;
    // Takes the definition's settings (after `character` is set).
    void initFromDefinition();

    // What the field holds, with its formats; `html` only says how htmlText is read.
    TextContent content;
    TextStyle newFormat; // the format of text set or typed from now on
    bool html = false;
    QString plainText() const { return content.text(); }
    // Replaces the whole text, in the new-text format.
    void setPlainText(const QString &s) { content.setText(s, newFormat); }
    // HTML fields read the HTML subset; others take the source as it stands.
    void setHtmlText(const QString &s);
    QString htmlText() const;
    // The bound variable's value: the text is set again only when the value changed, so
    // formats and the selection survive frames where it stays the same.
    void takeBoundValue(const QString &v)
    {
        if (v != boundValue || (!html && v != plainText())) {
            boundValue = v;
            setHtmlText(v);
        }
    }
    QString variable;
    TextFieldProps props;
    QRectF scriptBounds; // createTextField's box, in twips
    bool ownBox = false; // scriptBounds replaces the definition's box (a script set _width or _height)
    QString boundValue;  // the bound variable's value the text was last taken from
    int selBegin = 0, selEnd = 0; // the selection kept while the field has no focus
};

class MovieClip : public DisplayObject {
public:
    MovieClip(Player &p, const std::vector<swf::Frame> *frames, const QHash<QString, int> *labels);
protected:
    // A container without a timeline of its own (a button).
    MovieClip(Player &p, Type type);
public:
    ~MovieClip() override;

    int totalFrames() const;
    int currentFrame() const { return m_current; } // 0-based; -1 before the first frame
    bool playing = true;

    const std::vector<swf::Frame> *frames() const { return m_frames; }
    int frameForLabel(const QString &label) const; // -1 when absent

    // Moves one frame forward as a tick does: loops sprites, stops the root at its
    // end unless `loop`.
    void advance(ActionQueue &queue, bool loop);
    // Enters frame 0 after placement. A registered class's constructor is queued ahead
    // of the frame's scripts unless the caller runs it itself.
    void enterFirstFrame(ActionQueue &queue, bool queueConstructor = true);
    // Seeks; forward applies the control tags of the skipped frames, backward
    // rebuilds from frame 0; only the target frame's actions are queued.
    // A seek past the last frame stops on it without running its scripts, as the
    // player did (`frameActions` false).
    void gotoFrame(int frame, ActionQueue &queue, bool frameActions = true);
    void queueFrameActions(int frame, ActionQueue &queue);

    const std::map<int, std::unique_ptr<DisplayObject>> &children() const { return m_children; }
    DisplayObject *childAt(int depth) const;
    DisplayObject *childByName(const QString &name, bool caseSensitive) const;
    // `unloadEvents` false: the unload events were queued already (a deferred removal).
    void removeChild(int depth, bool unloadEvents = true);
    // Moves a child to a free depth; false when `to` is taken.
    bool moveChild(int from, int to);
    DisplayObject *insertChild(int depth, std::unique_ptr<DisplayObject> child);
    void swapDepths(int depth, int otherDepth);
    int highestDepth() const;
    QRectF localBounds() const override;

    // Instantiates a dictionary character as a child (attachMovie, timeline places).
    DisplayObject *placeCharacter(uint16_t id, int depth, ActionQueue *queue);
    DisplayObject *createEmptyClip(const QString &name, int depth);

    bool isRoot = false;
    // A movie or picture loaded into the clip (loadMovie, MovieClipLoader): its
    // timeline replaces the clip's, its own dictionary and exports serve what it
    // places. Null for the clip's own content.
    std::shared_ptr<const swf::Movie> loadedMovie;
    QString loadedUrl;        // what _url reports for the loaded content
    int loadNesting = 0;      // how many loads led to this content (a movie loading itself is bounded)
    bool lockroot = false;    // _lockroot: _root inside the clip names the clip
    bool loadedPicture = false; // the loaded content is a JPEG, PNG or GIF picture
    // Puts a loaded movie in place of the clip's content: children and drawing go
    // (with their unload events), the clip plays the movie's timeline from its
    // first frame, whose scripts are queued.
    void loadContent(std::shared_ptr<const swf::Movie> movie, const QString &url, ActionQueue &queue);
    // unloadMovie: the clip keeps its place but shows and plays nothing.
    void unloadContent();
    // What scripts drew into the clip (beginFill, lineTo, ...), under its children.
    std::unique_ptr<Drawing> drawing;
    Drawing &drawingForWrite();

private:
    friend class ButtonInstance; // builds the first frame of the clips its states hold
    void applyFrameTags(int frame, ActionQueue &queue, std::vector<MovieClip *> &created, bool queueActions);
    void applyPlace(const swf::PlaceObject &po, ActionQueue &queue, std::vector<MovieClip *> &created);
    void rewindTo(int frame, ActionQueue &queue, std::vector<MovieClip *> &passed, std::vector<MovieClip *> &placed);

    void buildFirstFrame(ActionQueue &queue);

    const std::vector<swf::Frame> *m_frames;
    const QHash<QString, int> *m_labels;
    int m_current = -1;
    // buildFirstFrame ran: the first frame's children exist, its scripts are not queued yet.
    bool m_firstFrameBuilt = false;
    std::vector<MovieClip *> m_builtChildren;
    QSet<uint16_t> m_initDone; // init actions run, by sprite, of the loaded movie this clip holds
    std::map<int, std::unique_ptr<DisplayObject>> m_children;
};

// A button holds the display list of the state it shows: the characters of that
// state's records, the clips among them living as any clip does (timelines, scripts,
// names, the button as their _parent). It has no timeline of its own; its hit area
// is the shape test of the hit-state records (shapeHitTest).
class ButtonInstance : public MovieClip {
public:
    enum class State { Up, Over, Down };

    explicit ButtonInstance(Player &p) : MovieClip(p, Type::Button) {}
    const swf::Button *definition() const;
    // Whether a stage point (twips) falls in the button's hit-test area (the
    // shapes of its hit-state characters).
    bool hitTest(QPointF stageTwips) const;

    State state() const { return m_state; }
    // Builds the Up state once the button is placed and named: clips among its
    // children have their first frame built, their scripts wait for enterState.
    void buildState(ActionQueue &queue);
    // Queues what buildState held back, once the frame that placed the button is complete.
    void enterState(ActionQueue &queue);
    // Shows another state: children the new state has at the same depth with the same
    // character stay as they are, the others unload, the new state's are created and
    // their first frames queued at once.
    void showState(State state, ActionQueue &queue);

private:
    void placeRecords(ActionQueue &queue, std::vector<MovieClip *> &created);

    State m_state = State::Up;
    bool m_built = false;
    std::vector<MovieClip *> m_entering;
};

// The next default name the player gave unnamed scriptable instances ("instance7").
QString nextInstanceName();

} // namespace vedaris::flash::core

// What the main window's list shows: the lines of one view (media sources,
// display positions or timeline events) read from the engine, and the
// captions and buttons that go with that view. A plain builder, so tests
// check the lines without a window; the window only puts them in its
// sorted list box and its buttons.
//
// Lines come in the order the sorted list box shows them. Each carries
// what it stands for (DynamicItem: a source, a position, an event, or a
// media start or end line with its source), so that commands act on the
// item itself and never read names or times back out of the text.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

#include "frontend/shell/engine_api.h"

namespace vlgui {

enum class DynamicView { MediaSources = 0, DisplayPositions = 1, TimelineEvents = 2 };

// The view's switches, kept by the main window.
struct DynamicListOptions {
  bool appendNewMedia = false;  // view 0: "Add New Media to End of Project"
  bool showLayers = false;      // view 1: render-order prefixes
  bool showMediaTimes = true;   // view 2: media start and end lines
};

enum class DynamicItemKind { Source, Position, Event, MediaStart, MediaEnd };

// What a line stands for: the source, position or event by name (for a
// media start or end line, its source), and its index in the engine's
// table when the list was built.
struct DynamicItem {
  DynamicItemKind kind = DynamicItemKind::Source;
  QString name;
  int index = -1;

  bool operator==(const DynamicItem&) const = default;
};

struct DynamicListLine {
  QString text;
  DynamicItem item;

  // The item as the list box keeps it under Qt::UserRole.
  QVariant userData() const;
};

// One of the three buttons of the second row that only some views show.
struct ExtraButton {
  bool visible = false;
  QString caption;
};

// The captions and states of the list's frame, buttons and option box.
// Texts are as a Qt control takes them: "&&" shows as one ampersand.
struct DynamicViewCaptions {
  QString frame;
  QString add;
  QString rename;
  bool duplicateEnabled = true;
  std::array<ExtraButton, 3> extras;  // cmdDynamicExtra, Extra2, Extra3
  QString option;
  bool optionChecked = false;
};

struct DynamicListContent {
  DynamicViewCaptions captions;
  std::vector<DynamicListLine> lines;
};

DynamicViewCaptions CaptionsForView(DynamicView view, const DynamicListOptions& options);

// The order of a sorted list box: QListWidget, with sorting on, orders
// items by QString::localeAwareCompare of their texts, in the collation
// of the default QLocale (the user's, unless changed): "zeta" before
// "Zulu" in German, after it in the C locale. The lines are sorted the
// same way, so the window may add them to a sorting box or in this order
// to a plain one. Event and media lines begin with a time of the fixed
// form "hh:mm:ss.nn", which orders by time in any collation that orders
// the digits.
bool ListBoxLess(const QString& a, const QString& b);

// A position as view 1 names it: with showLayers, its render order as at
// least three digits and ": " before the name ("007: Inset",
// "120: Inset").
QString PositionLineText(const QString& name, int renderOrder, bool showLayers);

// The row of the line that stands for item (same kind and name; the index
// is not compared, since removing moves items in the engine's tables), or
// -1. Names compare exactly: a rename only of case is a rename.
int RowOfItem(const std::vector<DynamicListLine>& lines, const DynamicItem& item);

class DynamicListBuilder {
 public:
  explicit DynamicListBuilder(EngineApi& engine);

  // The view's captions and its lines, sorted as the list box shows them.
  DynamicListContent build(DynamicView view, const DynamicListOptions& options);

 private:
  std::vector<DynamicListLine> sourceLines();
  std::vector<DynamicListLine> positionLines(bool showLayers);
  std::vector<DynamicListLine> eventLines(bool showMediaTimes);
  void addMediaLines(int source, std::vector<DynamicListLine>& lines);
  DynamicListLine eventLine(int event);

  EngineApi& engine_;
};

}  // namespace vlgui

Q_DECLARE_METATYPE(vlgui::DynamicItem)

#include "frontend/dynamic_list.h"

#include <QStringList>

#include <algorithm>

namespace vlgui {
namespace {

// Positions 0 and 1 ("# DISABLED", "_Audio Only") are where sources go
// when they are switched off or have no picture; nobody edits them.
constexpr int kFirstListedPosition = 2;

// Between an event's time and what it does.
const QString kEventGap = QStringLiteral("  ");

// Names compare with ASCII-only case folding, as the engine compares them.
QString AsciiFolded(const QString& text) {
  QString folded = text;
  for (QChar& c : folded)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return folded;
}

ExtraButton Shown(const char* caption) { return {true, QString::fromLatin1(caption)}; }

void SortAsListBox(std::vector<DynamicListLine>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const DynamicListLine& a, const DynamicListLine& b) {
                     return ListBoxLess(a.text, b.text);
                   });
}

// What an event's actions add to its line: the marks of the actions that
// act on the whole timeline, then the sources the others act on.
class EventSummary {
 public:
  void addMark(const char* mark) { marks_ += QLatin1String(mark); }

  // A name is left out when the list's text already holds it, in any
  // case: several actions on one source name it once.
  void addSource(const QString& name) {
    if (name.isEmpty()) return;
    if (!sources_.isEmpty() && AsciiFolded(sources_).contains(AsciiFolded(name))) return;
    if (!sources_.isEmpty()) sources_ += QStringLiteral(", ");
    sources_ += name;
  }

  QString text() const {
    if (sources_.isEmpty()) return marks_;
    return marks_ + QStringLiteral(" (") + sources_ + QLatin1Char(')');
  }

 private:
  QString marks_;
  QString sources_;
};

}  // namespace

QVariant DynamicListLine::userData() const { return QVariant::fromValue(item); }

DynamicViewCaptions CaptionsForView(DynamicView view, const DynamicListOptions& options) {
  DynamicViewCaptions captions;
  captions.add = QStringLiteral("Add");
  captions.rename = QStringLiteral("Rename");
  switch (view) {
    case DynamicView::MediaSources:
      captions.frame = QStringLiteral("Media Sources");
      captions.extras = {Shown("Snapshot"), Shown("Trim"), Shown("Set Offset")};
      captions.option = QStringLiteral("Add New Media to End of Project");
      captions.optionChecked = options.appendNewMedia;
      break;
    case DynamicView::DisplayPositions:
      captions.frame = QStringLiteral("Display Positions");
      captions.extras[0] = Shown("Overlay");
      captions.option = QStringLiteral("Show Layers");
      captions.optionChecked = options.showLayers;
      break;
    case DynamicView::TimelineEvents:
      captions.frame = QStringLiteral("Timeline Events");
      captions.rename = QStringLiteral("Set Time");
      captions.duplicateEnabled = false;
      captions.option = QStringLiteral("Show Media Start && End Times");
      captions.optionChecked = options.showMediaTimes;
      break;
  }
  return captions;
}

bool ListBoxLess(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a, b) < 0;
}

QString PositionLineText(const QString& name, int renderOrder, bool showLayers) {
  if (!showLayers) return name;
  return QStringLiteral("%1: ").arg(renderOrder, 3, 10, QLatin1Char('0')) + name;
}

int RowOfItem(const std::vector<DynamicListLine>& lines, const DynamicItem& item) {
  for (size_t row = 0; row < lines.size(); ++row) {
    const DynamicItem& candidate = lines[row].item;
    if (candidate.kind == item.kind && candidate.name == item.name) return int(row);
  }
  return -1;
}

DynamicListBuilder::DynamicListBuilder(EngineApi& engine) : engine_(engine) {}

DynamicListContent DynamicListBuilder::build(DynamicView view, const DynamicListOptions& options) {
  DynamicListContent content;
  content.captions = CaptionsForView(view, options);
  switch (view) {
    case DynamicView::MediaSources:
      content.lines = sourceLines();
      break;
    case DynamicView::DisplayPositions:
      content.lines = positionLines(options.showLayers);
      break;
    case DynamicView::TimelineEvents:
      content.lines = eventLines(options.showMediaTimes);
      break;
  }
  SortAsListBox(content.lines);
  return content;
}

std::vector<DynamicListLine> DynamicListBuilder::sourceLines() {
  std::vector<DynamicListLine> lines;
  const int count = engine_.sourceCount();
  for (int source = 0; source < count; ++source) {
    const QString name = engine_.sourceName(source);
    lines.push_back({name, {DynamicItemKind::Source, name, source}});
  }
  return lines;
}

std::vector<DynamicListLine> DynamicListBuilder::positionLines(bool showLayers) {
  std::vector<DynamicListLine> lines;
  const int count = engine_.positionCount();
  for (int position = kFirstListedPosition; position < count; ++position) {
    const QString name = engine_.positionName(position);
    const QString text = PositionLineText(name, engine_.positionRenderOrder(position), showLayers);
    lines.push_back({text, {DynamicItemKind::Position, name, position}});
  }
  return lines;
}

std::vector<DynamicListLine> DynamicListBuilder::eventLines(bool showMediaTimes) {
  std::vector<DynamicListLine> lines;
  if (showMediaTimes) {
    const int sources = engine_.sourceCount();
    for (int source = 0; source < sources; ++source) addMediaLines(source, lines);
  }
  const int events = engine_.eventCount();
  for (int event = 0; event < events; ++event) lines.push_back(eventLine(event));
  return lines;
}

// Where the source's media starts and ends on the timeline. Times are in
// hundredths, as the engine reads time strings.
void DynamicListBuilder::addMediaLines(int source, std::vector<DynamicListLine>& lines) {
  const QString name = engine_.sourceName(source);
  // Negative when the file cannot be opened (or none is chosen), 0 for
  // stills and leaderboards.
  const int mediaLength = engine_.mediaFileLength(engine_.sourceFileName(source));
  const QString offsetText = engine_.sourceTimeParam(source, 2);
  const int offset = engine_.timeStringSeconds(offsetText);
  if (mediaLength > 0 || offset > 0) {
    lines.push_back({offsetText + QStringLiteral(" *Start Media: ") + name,
                     {DynamicItemKind::MediaStart, name, source}});
  }
  if (mediaLength > 0) {
    const int start = engine_.timeStringSeconds(engine_.sourceTimeParam(source, 0));
    const int clipEnd =
        std::min(engine_.timeStringSeconds(engine_.sourceTimeParam(source, 1)), mediaLength);
    const QString endText = engine_.timeStringFromValue(float(offset + clipEnd - start) / 100.0f);
    lines.push_back({endText + QStringLiteral(" *End Media: ") + name,
                     {DynamicItemKind::MediaEnd, name, source}});
  }
}

DynamicListLine DynamicListBuilder::eventLine(int event) {
  const QString name = engine_.eventName(event);
  const DynamicItem item{DynamicItemKind::Event, name, event};
  const int actions = std::max(engine_.eventActionCount(event), 0);
  EventSummary summary;
  for (int action = 0; action < actions; ++action) {
    switch (engine_.eventActionType(event, action)) {
      case VL_ACTION_END_VIDEO:
        // The project ends here: nothing else the event does is shown.
        return {name + kEventGap + QStringLiteral("### END PROJECT ###"), item};
      case VL_ACTION_JUMP_TO_NEXT_EVENT:
        summary.addMark(" +Jump to Next Event+");
        break;
      case VL_ACTION_DISABLE_OTHER_SOURCES:
        summary.addMark(" -Disable Other Sources-");
        break;
      default:
        summary.addSource(engine_.sourceName(engine_.eventActionSourceID(event, action)));
    }
  }
  const QString count = QString::number(actions) +
                        (actions == 1 ? QStringLiteral(" action") : QStringLiteral(" actions"));
  return {name + kEventGap + count + summary.text(), item};
}

}  // namespace vlgui

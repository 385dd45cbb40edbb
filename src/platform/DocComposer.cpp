#include "platform/DocComposer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/units.h"

namespace scl {

namespace {

constexpr double kCellPad = 60;      // twips between a table cell's text and its column edge
constexpr double kHatchStep = 90;    // twips between the lines of a hatched fill
constexpr double kPenWidth = 15;     // twips: one pixel at 96 dpi, 0.75 pt on paper

struct Run {
  QString text;
  bool tab = false;
  bool lineEnd = false;
};

// Splits a text into runs of characters, tabs and line ends. A CR ends a
// line; an LF is ignored, so CR LF counts once.
std::vector<Run> SplitRuns(const QString& text) {
  std::vector<Run> runs;
  QString cur;
  auto flush = [&] {
    if (!cur.isEmpty()) runs.push_back({cur, false, false});
    cur.clear();
  };
  for (QChar c : text) {
    if (c == QChar(13)) {
      flush();
      runs.push_back({{}, false, true});
    } else if (c == QChar(9)) {
      flush();
      runs.push_back({{}, true, false});
    } else if (c != QChar(10)) {
      cur += c;
    }
  }
  flush();
  return runs;
}

// Cached metrics: every width, ascent and line height of the layout comes
// from QFontMetricsF of DocQFont, whose sizes are in twips as pixels. No
// paint device is involved, so the numbers do not depend on the screen.
struct FontData {
  explicit FontData(const DocFont& f) : metrics(DocQFont(f)) { latin.fill(-1); }
  QFontMetricsF metrics;
  std::array<double, 256> latin;  // advances of the first 256 characters, -1 until asked
  // Widths measured before: every page of a report repeats the project's
  // title, so its lines are measured once. Emptied when it holds too much.
  QHash<QString, double> widths;
  qsizetype widthChars = 0;
};
constexpr qsizetype kWidthCacheChars = 4 << 20;

const FontData& Data(const DocFont& f) {
  // Text is laid out a line at a time in one font: the last font asked for
  // is answered without building its key.
  static DocFont lastFont;
  static const FontData* last = nullptr;
  if (last && f == lastFont) return *last;
  // Kept for the program's life and never destroyed: font objects must not
  // outlive the application object in static destructors.
  static auto& cache = *new QHash<QString, std::shared_ptr<FontData>>;
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(f.name)
                          .arg(f.size)
                          .arg(f.bold)
                          .arg(f.italic)
                          .arg(f.underline);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, std::make_shared<FontData>(f));
  lastFont = f;
  last = it->get();
  return **it;
}

const QFontMetricsF& Metrics(const DocFont& f) { return Data(f).metrics; }

// The advance of one character on its own: summed along a text it gives the
// text's width but for kerning, a first guess of where a line ends.
double CharAdvance(const DocFont& f, QChar c) {
  const FontData& d = Data(f);
  if (c.unicode() >= 256) return d.metrics.horizontalAdvance(c);
  double& a = const_cast<FontData&>(d).latin[c.unicode()];
  if (a < 0) a = d.metrics.horizontalAdvance(c);
  return a;
}

QRectF Normal(double x1, double y1, double x2, double y2) {
  return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                QPointF(std::max(x1, x2), std::max(y1, y2)));
}

void PaintHatch(QPainter& p, const QRectF& r, int pattern) {
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  const bool horiz = pattern == 2 || pattern == 6;
  const bool vert = pattern == 3 || pattern == 6;
  const bool up = pattern == 4 || pattern == 7;
  const bool down = pattern == 5 || pattern == 7;
  if (horiz)
    for (double y = r.top() + kHatchStep / 2; y < r.bottom(); y += kHatchStep)
      p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
  if (vert)
    for (double x = r.left() + kHatchStep / 2; x < r.right(); x += kHatchStep)
      p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
  const double span = r.width() + r.height();
  if (up)  // bottom left to top right
    for (double d = kHatchStep / 2; d < span; d += kHatchStep)
      p.drawLine(QPointF(r.left() + d, r.bottom()), QPointF(r.left() + d - r.height(), r.top()));
  if (down)  // top left to bottom right
    for (double d = kHatchStep / 2; d < span; d += kHatchStep)
      p.drawLine(QPointF(r.left() + d - r.height(), r.bottom()), QPointF(r.left() + d, r.top()));
  p.restore();
}

void PaintPicture(QPainter& p, const QString& path, const QRectF& r) {
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    static auto& cache = *new QHash<QString, std::shared_ptr<QSvgRenderer>>;  // see Metrics
    auto it = cache.find(path);
    if (it == cache.end()) {
      auto renderer = std::make_shared<QSvgRenderer>(path);
      renderer->setAspectRatioMode(Qt::KeepAspectRatio);  // centred in the rectangle
      it = cache.insert(path, renderer);
    }
    if ((*it)->isValid()) (*it)->render(&p, r);
    return;
  }
  QImage img(path);
  if (img.isNull() || img.width() <= 0 || img.height() <= 0) return;
  QSizeF fitted = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
  QRectF target(QPointF(0, 0), fitted);
  target.moveCenter(r.center());
  p.drawImage(target, img);
}

}  // namespace

QString DocFamilyFor(const QString& name) {
  // The same mapping as the windows' fonts.
  return ui::MapFontFamily(name.trimmed().isEmpty() ? QStringLiteral("Arial") : name);
}

QFont DocQFont(const DocFont& f) {
  QFont q(DocFamilyFor(f.name));
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * 20.0))));
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setKerning(true);
  q.setStyleStrategy(QFont::PreferOutline);
  return q;
}

QStringList DocPage::lines() const {
  QStringList out;
  double lastY = -1e9;
  for (const DocItem& it : items) {
    if (it.kind != DocItem::Kind::Text) continue;
    if (!out.isEmpty() && std::abs(it.y1 - lastY) < 1.0) {
      out.back() += QLatin1Char(' ') + it.text;
    } else {
      out.push_back(it.text);
    }
    lastY = it.y1;
  }
  return out;
}

DocComposer::DocComposer() = default;

double DocComposer::NextTabStop(double x) {
  return kTabOrigin + (std::floor((x - kTabOrigin) / kTabInterval + 1e-9) + 1) * kTabInterval;
}

void DocComposer::SetPageSize(double w, double h) {
  pageW_ = w > kMarginLeft + kMarginRight + 1000 ? w : pageW_;
  pageH_ = h > kMarginTop + kMarginBottom + 1000 ? h : pageH_;
}

void DocComposer::SetMarginBottom(double twips) {
  marginBottom_ = std::clamp(twips, 0.0, pageH_ / 2);
}

void DocComposer::addPage(bool continued) {
  pages_.emplace_back();
  PageFlow f;
  f.continued = continued;
  f.bodyTop = marginTop_;
  flow_.push_back(f);
}

void DocComposer::StartDocument() {
  pages_.clear();
  flow_.clear();
  marks_.clear();
  holdNext_ = false;
  addPage(false);
  open_ = true;
  curX_ = marginLeft_;
  wrapX_ = marginLeft_;
  curY_ = marginTop_;
  lineH_ = 0;
}

void DocComposer::NewPage() {
  // No block runs on from an earlier page on to a page started here.
  marks_.clear();
  holdNext_ = false;
  addPage(false);
  curX_ = marginLeft_;
  wrapX_ = marginLeft_;
  curY_ = marginTop_;
  lineH_ = 0;
}

void DocComposer::EndDocument() { open_ = false; }

void DocComposer::ClearDocument() {
  pages_.clear();
  flow_.clear();
  marks_.clear();
  holdNext_ = false;
  open_ = false;
  curX_ = marginLeft_;
  wrapX_ = marginLeft_;
  curY_ = marginTop_;
  lineH_ = 0;
}

void DocComposer::ensurePage() {
  if (pages_.empty()) addPage(false);
}

DocPage& DocComposer::page() {
  ensurePage();
  return pages_.back();
}

double DocComposer::CursorY() const {
  // The frame drawn at a page break sets the cursor where it likes; only
  // the body's positions are block tops.
  if (!pages_.empty() && !inPageStartHook_) {
    const PositionMark m{curY_, PageCount() - 1, pages_.back().items.size(), curY_};
    if (marks_.empty() || marks_.back().y != m.y || marks_.back().page != m.page ||
        marks_.back().items != m.items)
      marks_.push_back(m);
  }
  return curY_;
}

void DocComposer::SetCursorY(double y) {
  curY_ = y;
  lineH_ = 0;
  wrapX_ = marginLeft_;
  CursorY();  // remembered like a position read
}

double DocComposer::BodyTop() const { return flow_.empty() ? marginTop_ : flow_.back().bodyTop; }

bool DocComposer::IsContinuationPage(int index) const {
  return index >= 0 && index < static_cast<int>(flow_.size()) &&
         flow_[static_cast<size_t>(index)].continued;
}

double DocComposer::measure(const DocFont& f, const QString& s) const {
  auto& d = const_cast<FontData&>(Data(f));
  const auto it = d.widths.constFind(s);
  if (it != d.widths.constEnd()) return *it;
  const double w = d.metrics.horizontalAdvance(s);
  if (d.widthChars + s.size() > kWidthCacheChars) {
    d.widths.clear();
    d.widthChars = 0;
  }
  // A key of its own: `s` may be a view on a text that goes away.
  d.widths.insert(QString(s.constData(), s.size()), w);
  d.widthChars += s.size();
  return w;
}
double DocComposer::fontAscent(const DocFont& f) const { return Metrics(f).ascent(); }
double DocComposer::fontLineHeight(const DocFont& f) const { return Metrics(f).lineSpacing(); }
// The first line of `s` in `avail`. The width of a part grows with its
// length, so the line's end is found by halving: the text is measured only as
// far as one line reaches (a probe that doubles from 64 characters), and a
// line costs a handful of measurements whatever the text's length. The cut is
// the longest part ending before a blank (not counting a blank at the start)
// that fits; failing that, with `mayBreakWord`, the longest part that fits,
// and at least one character.
DocComposer::LineCut DocComposer::cutLine(const DocFont& f, QStringView s, double avail,
                                          bool mayBreakWord) const {
  const int size = static_cast<int>(s.size());
  auto width = [&](int n) {
    return measure(f, QString::fromRawData(s.data(), n));
  };
  // A first guess from the characters' own advances (their sum is the width
  // but for kerning and rounding); a few measurements around it find the
  // line's end on most lines: the last blank whose part fits, the next one's
  // not, or, in one long word, the last character that fits. The search
  // below decides whatever the guess leaves open.
  {
    constexpr int kReach = 1024;  // how far from the guess blanks are looked for
    constexpr int kSteps = 8;     // measurements tried around the guess
    double sum = 0;
    int guess = -1;  // the last blank whose part the advances put within `avail`
    int chars = 0;   // the most characters the advances put within `avail`
    int i = 0;
    for (; i < size; ++i) {
      if (i >= 1 && s[i] == QLatin1Char(' ')) guess = i;
      sum += CharAdvance(f, s[i]);
      if (sum > avail) break;
      chars = i + 1;
    }
    auto nextBlank = [&](int from) {
      for (int k = from + 1; k < size && k <= from + kReach; ++k)
        if (s[k] == QLatin1Char(' ')) return k;
      return -1;
    };
    auto previousBlank = [&](int from) {
      for (int k = from - 1; k >= 1 && k >= from - kReach; --k)
        if (s[k] == QLatin1Char(' ')) return k;
      return -1;
    };
    if (i == size) {
      const double w = width(size);
      if (w <= avail) return {size, true, w};
    } else if (guess > 0) {
      int cut = guess;
      double w = width(cut);
      if (w <= avail) {
        for (int step = 0; step < kSteps; ++step) {
          const int next = nextBlank(cut);
          if (next < 0) break;
          const double wNext = width(next);
          if (wNext > avail) return {cut, false, w};
          cut = next;
          w = wNext;
        }
      } else {
        for (int step = 0; step < kSteps; ++step) {
          const int previous = previousBlank(cut);
          if (previous < 0) break;
          w = width(previous);
          if (w <= avail) return {previous, false, w};
          cut = previous;
        }
      }
    } else if (mayBreakWord && chars >= 1 && chars < size) {
      const int blank = nextBlank(0);
      const bool noBlankFits = blank < 0 || width(blank) > avail;
      if (noBlankFits) {
        int cut = chars;
        double w = width(cut);
        if (w <= avail) {
          for (int step = 0; step < kSteps && cut < size; ++step) {
            const double wNext = width(cut + 1);
            if (wNext > avail) return {cut, false, w};
            ++cut;
            w = wNext;
          }
        } else {
          for (int step = 0; step < kSteps && cut > 1; ++step) {
            --cut;
            w = width(cut);
            if (w <= avail) return {cut, false, w};
          }
        }
      }
    }
  }
  // The shortest probe that does not fit; the whole text when it does. The
  // first probe is about a line of body text, so a line is measured little
  // beyond its end.
  int probe = std::min(size, 64);
  while (width(probe) <= avail) {
    if (probe == size) return {size, true};
    probe = std::min(size, 2 * probe);
  }
  // Blanks before the probe's end: the parts ending there are the candidates.
  std::vector<int> blanks;
  for (int i = 1; i < probe; ++i)
    if (s[i] == QLatin1Char(' ')) blanks.push_back(i);
  int lo = 0, hi = static_cast<int>(blanks.size());  // blanks[0, lo) fit, [hi, end) do not
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (width(blanks[static_cast<size_t>(mid)]) <= avail)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0) return {blanks[static_cast<size_t>(lo - 1)], false};
  if (!mayBreakWord) return {-1, false};
  // One word wider than the line: break it between characters.
  int fit = 1, over = probe;  // [1, fit] taken as fitting, `over` does not fit
  while (over - fit > 1) {
    const int mid = (fit + over) / 2;
    if (width(mid) <= avail)
      fit = mid;
    else
      over = mid;
  }
  return {fit, false};
}

// A text wrapped into lines of `width`: at blanks, a word too long for a line
// broken between characters, the blanks at a break dropped.
QStringList DocComposer::wrapLines(const QString& text, double width) const {
  QStringList lines;
  QStringView rest(text);
  for (;;) {
    const LineCut cut = cutLine(font_, rest, width, true);
    if (cut.whole) break;
    lines << rest.left(cut.take).toString();
    rest = rest.mid(cut.take);
    while (rest.startsWith(QLatin1Char(' '))) rest = rest.mid(1);
  }
  lines << rest.toString();
  return lines;
}

double DocComposer::MeasureTextWidth(const QString& text) const { return measure(font_, text); }
double DocComposer::LineHeight() const { return fontLineHeight(font_); }

double DocComposer::MeasureTextHeight(const QString& text) const {
  QString body = text;
  body.remove(QChar(10));
  if (body.endsWith(QChar(13))) body.chop(1);  // the last line's own end
  const double width = pageW_ - marginRight_ - marginLeft_;
  qsizetype lines = 0;
  for (const QString& para : body.split(QChar(13))) lines += wrapLines(para, width).size();
  return static_cast<double>(lines) * LineHeight();
}

void DocComposer::newLine() {
  curY_ += lineH_ > 0 ? lineH_ : fontLineHeight(font_);
  curX_ = marginLeft_;
  wrapX_ = marginLeft_;
  lineH_ = 0;
}

// The line that text wraps onto begins under the column of the line's last
// tab, so that a long value stays in its column.
void DocComposer::wrapLine() {
  const double x = wrapX_;
  newLine();
  curX_ = x;
  wrapX_ = x;
}

// A line that would reach below the bottom margin goes to a new page; the
// cursor keeps its place across the line (a break inside a line keeps x).
// A line at the very top of the body goes where it is, however tall: a new
// page would not give it more room.
void DocComposer::breakPageIfNeeded(double height) {
  if (inPageStartHook_) return;
  if (curY_ + height > bodyBottom() && curY_ > BodyTop()) continueOnNewPage();
}

bool DocComposer::EnsureRoom(double height) {
  ensurePage();
  const int pages = PageCount();
  breakPageIfNeeded(height);
  if (PageCount() == pages) return false;
  curX_ = marginLeft_;  // the figure starts a line of its own
  return true;
}

void DocComposer::continueOnNewPage(bool keepHeading) {
  const double x = curX_, wrapX = wrapX_;
  ensurePage();
  const int left = PageCount() - 1;
  const double breakY = curY_;
  flow_.back().bodyBottom = bodyBottom();
  flow_.back().breakY = breakY;
  addPage(true);
  curX_ = marginLeft_;
  curY_ = marginTop_;
  lineH_ = 0;
  if (pageStartHook_) {
    // The text being laid out goes on with its own settings after the frame.
    const DocFont font = font_;
    const int alignment = alignment_;
    const double fx1 = fx1_, fy1 = fy1_, fx2 = fx2_, fy2 = fy2_;
    const int fill = fill_;
    const PageStartHook hook = pageStartHook_;  // the hook may replace itself
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{inPageStartHook_};
    inPageStartHook_ = true;
    // The frame has its own style: it starts from a document's first
    // settings, whatever the text at the break was set in.
    font_ = DocFont{};
    alignment_ = 0;
    fill_ = 1;
    hook();
    font_ = font;
    alignment_ = alignment;
    fx1_ = fx1;
    fy1_ = fy1;
    fx2_ = fx2;
    fy2_ = fy2;
    fill_ = fill;
  }
  flow_.back().bodyTop = curY_;
  flow_.back().frameItems = pages_.back().items.size();
  if (keepHeading) keepHeadingWithNext(left, breakY);
  curX_ = x;
  wrapX_ = wrapX;
  lineH_ = 0;
}

// A heading left as the last line of the page just left, with the line that
// broke the page as its first line below, goes on to the new page above that
// line. The top of its block goes with it when it was read right above it.
void DocComposer::keepHeadingWithNext(int leftPage, double breakY) {
  if (font_.bold) return;  // what follows is no text under a heading
  auto& left = pages_[static_cast<size_t>(leftPage)].items;
  // The last line: the text items at the end of the page, on one line.
  const size_t first = lastLineStart(leftPage);
  if (first == left.size()) return;
  const double lineTop = left.back().y1;
  if (breakY <= lineTop + 0.5) return;  // the break came inside that line
  for (size_t i = first; i < left.size(); ++i)
    if (!left[i].font.bold) return;
  // The block's top, when it was read on that page right before the heading
  // (at most an empty line above it), moves with it.
  double anchor = lineTop;
  for (const PositionMark& m : marks_) {
    // The heading of a block held with the one before it stays with that one.
    if (m.held && m.page == leftPage && m.items == first) return;
  }
  for (const PositionMark& m : marks_)
    if (!m.keep && m.page == leftPage && m.items == first && m.at <= lineTop && m.at >= lineTop - 600)
      anchor = std::min(anchor, m.at);
  const double top = flow_.back().bodyTop;
  // Nothing is gained when the heading already stands at the top of a body.
  if (top >= anchor || anchor <= flow_[static_cast<size_t>(leftPage)].bodyTop + 0.5) return;
  moveTail(leftPage, first, anchor, breakY);
}

// The start of the text items at the end of a page that stand on one line
// (the page's size when it does not end with text).
size_t DocComposer::lastLineStart(int pageIndex) const {
  const auto& items = pages_[static_cast<size_t>(pageIndex)].items;
  size_t first = items.size();
  while (first > 0 && items[first - 1].kind == DocItem::Kind::Text &&
         std::abs(items[first - 1].y1 - items.back().y1) < 0.5)
    --first;
  return first;
}

// Moves the items of page `leftPage` from `first` on to the end of the
// current page (just started at a break), so that `anchor` comes to stand
// at the top of its body, with the positions read among them; the cursor,
// at `breakY` on the page left, moves with them.
void DocComposer::moveTail(int leftPage, size_t first, double anchor, double breakY) {
  auto& left = pages_[static_cast<size_t>(leftPage)].items;
  const double shift = flow_.back().bodyTop - anchor;
  auto& here = pages_.back().items;
  const size_t frame = here.size();
  for (size_t i = first; i < left.size(); ++i) {
    DocItem it = left[i];
    it.y1 += shift;
    it.y2 += shift;
    here.push_back(std::move(it));
  }
  left.resize(first);
  const int page = PageCount() - 1;
  for (PositionMark& m : marks_) {
    if (m.page != leftPage || m.items < first || (m.items == first && m.at < anchor)) continue;
    m.page = page;
    m.items = frame + (m.items - first);
    m.at += shift;
  }
  curY_ = breakY + shift;
}

void DocComposer::SetKeepPoint() {
  ensurePage();
  PositionMark m{curY_, PageCount() - 1, pages_.back().items.size(), curY_};
  m.keep = true;
  marks_.push_back(m);
}

bool DocComposer::KeepWithPrevious(double height) { return keepTail(height, true); }

bool DocComposer::KeepWithNext(double height) {
  const bool started = keepTail(height, false);
  holdNext_ = true;
  return started;
}

bool DocComposer::keepTail(double height, bool fromKeepPoint) {
  ensurePage();
  if (inPageStartHook_ || curY_ + height <= bodyBottom() || curY_ <= BodyTop()) return false;
  const int left = PageCount() - 1;
  // Where the part that goes along begins: the last keep point on this
  // page, or else the page's last line.
  size_t first = pages_.back().items.size();
  double anchor = curY_;
  bool found = false;
  for (auto m = marks_.rbegin(); fromKeepPoint && m != marks_.rend(); ++m) {
    if (m->page == left && m->keep) {
      first = m->items;
      anchor = m->at;
      found = true;
      break;
    }
  }
  if (!found) {
    first = lastLineStart(left);
    if (first < pages_.back().items.size()) anchor = pages_.back().items.back().y1;
  }
  // A part that fills the page from the top of its body gains nothing by
  // moving: the page is started as for a figure. Nor does a part that would
  // take a held block's top away from the block before it.
  bool move = first < pages_.back().items.size() && anchor > BodyTop() + 0.5;
  for (const PositionMark& m : marks_)
    if (m.held && m.page == left && m.items >= first) move = false;
  const double breakY = curY_;
  continueOnNewPage(false);
  curX_ = marginLeft_;
  wrapX_ = marginLeft_;
  if (move && pages_[static_cast<size_t>(left)].items.size() > first) {
    // A block that began above the part is kept together from here on as
    // if its text had reached the foot of the page where the part began.
    flow_[static_cast<size_t>(left)].breakY = anchor;
    moveTail(left, first, anchor, breakY);
  }
  return true;
}

void DocComposer::placeRun(const QString& run, double width, bool rightToLeft) {
  const double h = fontLineHeight(font_);
  breakPageIfNeeded(h);
  DocItem it;
  it.kind = DocItem::Kind::Text;
  it.text = run;
  it.font = font_;
  it.x1 = curX_;
  it.y1 = curY_;
  const double w = width >= 0 ? width : measure(font_, run);
  it.x2 = curX_ + w;
  it.y2 = curY_ + h;
  it.ascent = fontAscent(font_);
  it.rightToLeft = rightToLeft;
  page().items.push_back(std::move(it));
  curX_ += w;
  lineH_ = std::max(lineH_, h);
}

void DocComposer::PrintText(const QString& text) {
  ensurePage();
  const double right = pageW_ - marginRight_;
  for (const Run& r : SplitRuns(text)) {
    if (r.lineEnd) {
      newLine();
      continue;
    }
    if (r.tab) {
      // Next stop strictly to the right of the cursor; none left on the
      // line: continue at the left margin of the next line.
      const double stop = NextTabStop(curX_);
      if (stop > right) {
        newLine();
      } else {
        curX_ = stop;
        wrapX_ = stop;
      }
      continue;
    }
    // Each line of the text is drawn in the direction of the whole text.
    const bool rtl = r.text.isRightToLeft();
    QStringView rest(r.text);
    auto skipBlanks = [&rest] {
      while (rest.startsWith(QLatin1Char(' '))) rest = rest.mid(1);
    };
    while (!rest.isEmpty()) {
      const double avail = right - curX_;
      // A word too long for a whole line is broken only where nothing of the
      // line is taken yet, or at the start of a value's column: its next
      // line would be no wider, and the label would stand without its value.
      const bool lineStart = curX_ <= std::max(wrapX_, marginLeft_) + 0.5;
      const LineCut cut = cutLine(font_, rest, avail, lineStart);
      if (cut.whole) {
        placeRun(rest.toString(), cut.width, rtl);
        break;
      }
      if (cut.take < 0) {
        // Nothing fits after what the line already holds: next line.
        wrapLine();
        skipBlanks();
        continue;
      }
      placeRun(rest.left(cut.take).toString(), cut.width, rtl);
      rest = rest.mid(cut.take);
      wrapLine();
      skipBlanks();
    }
  }
}

void DocComposer::PrintParagraph(const QString& text) {
  ensurePage();
  if (lineH_ > 0) newLine();  // a paragraph starts on a line of its own
  const double left = marginLeft_;
  const double right = pageW_ - marginRight_;
  const double width = right - left;
  QString body = text;
  body.replace(QChar(9), QLatin1Char(' '));
  body.remove(QChar(10));
  const QStringList paras = body.split(QChar(13));
  for (const QString& para : paras) {
    // Wrap the paragraph into lines that fit between the margins.
    const QStringList lines = wrapLines(para, width);
    const bool rtl = para.isRightToLeft();
    for (const QString& line : lines) {
      const double w = measure(font_, line);
      if (alignment_ == 1)
        curX_ = left + (width - w) / 2;
      else if (alignment_ == 2)
        curX_ = right - w;
      else
        curX_ = left;
      if (!line.isEmpty()) placeRun(line, -1, rtl);
      newLine();
    }
  }
}

void DocComposer::DrawFigure(int kind) {
  ensurePage();
  DocItem it;
  // Nothing is drawn past the page: corners are kept on the paper.
  auto cx = [&](double x) { return std::clamp(x, 0.0, pageW_); };
  auto cy = [&](double y) { return std::clamp(y, 0.0, pageH_); };
  it.x1 = cx(fx1_);
  it.y1 = cy(fy1_);
  it.x2 = cx(fx2_);
  it.y2 = cy(fy2_);
  if (kind == 1) {
    it.kind = DocItem::Kind::Line;
  } else if (kind == 2) {
    it.kind = DocItem::Kind::Rect;
    it.fill = fill_;
  } else {
    return;
  }
  page().items.push_back(std::move(it));
}

void DocComposer::pushRect(int pageIndex, double y1, double y2) {
  DocItem it;
  it.kind = DocItem::Kind::Rect;
  it.x1 = std::clamp(fx1_, 0.0, pageW_);
  it.x2 = std::clamp(fx2_, 0.0, pageW_);
  it.y1 = std::clamp(y1, 0.0, pageH_);
  it.y2 = std::clamp(y2, 0.0, pageH_);
  it.fill = fill_;
  pages_[static_cast<size_t>(pageIndex)].items.push_back(std::move(it));
}

void DocComposer::DrawBlockBox() {
  ensurePage();
  // A block kept with the next one: the position after its box, where the
  // next block begins, is held there (KeepWithNext).
  struct HoldAfter {
    DocComposer& d;
    bool hold;
    ~HoldAfter() {
      if (!hold) return;
      PositionMark m{d.curY_, d.PageCount() - 1, d.pages_.back().items.size(), d.curY_};
      m.held = true;
      d.marks_.push_back(m);
    }
  } holdAfter{*this, std::exchange(holdNext_, false)};
  const int cur = PageCount() - 1;
  // The run of pages the text flowed over: the current one and those before
  // it that the composer started at a break.
  int first = cur;
  while (first > 0 && flow_[static_cast<size_t>(first)].continued) --first;
  // The block began where its top was last read.
  int start = cur;
  size_t itemsAtTop = 0;
  double top = fy1_;
  // The latest position read with that value. The bottom's own position,
  // read right before the box is drawn, may by chance have the value of a
  // top read on an earlier page: it is the top only when no other is.
  const size_t itemsNow = pages_.back().items.size();
  PositionMark* match = nullptr;
  for (auto m = marks_.rbegin(); m != marks_.rend(); ++m) {
    if (m->keep || m->y != fy1_ || m->page < first || m->page > cur) continue;
    const bool atEnd = m->page == cur && m->items == itemsNow;
    if (!match || !atEnd) match = &*m;
    if (!atEnd) break;
  }
  if (match) {
    if (match->page == cur - 1) keepBlockTogether(*match);
    start = match->page;
    itemsAtTop = match->items;
    top = match->at;
  }
  if (start == cur) {
    // A box below the body would hold nothing but the footer.
    if (top >= bodyBottom()) return;
    pushRect(cur, top, std::min(fy2_, bodyBottom()));
    return;
  }
  // On the page it began, from its top to the body's bottom, if the block
  // put anything there before its text moved on.
  const PageFlow& begun = flow_[static_cast<size_t>(start)];
  if (pages_[static_cast<size_t>(start)].items.size() > itemsAtTop && top < begun.bodyBottom)
    pushRect(start, top, begun.bodyBottom);
  // Pages it filled from top to bottom.
  for (int p = start + 1; p < cur; ++p) {
    const PageFlow& f = flow_[static_cast<size_t>(p)];
    pushRect(p, f.bodyTop, f.bodyBottom);
  }
  // The page it ends on, from the body's top.
  const double bodyTop = flow_.back().bodyTop;
  pushRect(cur, bodyTop, std::clamp(fy2_, bodyTop, std::max(bodyTop, bodyBottom())));
}
// A block that began on the page before the current one, which the composer
// started when the block's text reached the foot of the page, moves whole on
// to the current page when it fits there: its part on the page before goes
// to the top of the body, and the part that followed the break moves down
// under it. Laid out afresh from the top of the body, the block would stand
// just so, as line breaking does not depend on the height on the page. True
// when it moved; `top` then says where its top lies now.
bool DocComposer::keepBlockTogether(PositionMark& top) {
  const int cur = PageCount() - 1;
  const int begun = top.page;
  // A block held with the one before it stays where it began.
  if (top.held) return false;
  if (begun != cur - 1 || !flow_[static_cast<size_t>(cur)].continued) return false;
  auto& before = pages_[static_cast<size_t>(begun)].items;
  auto& here = pages_[static_cast<size_t>(cur)].items;
  const size_t from = top.items;
  if (before.size() <= from) return false;  // nothing of it was left behind
  const PageFlow& left = flow_[static_cast<size_t>(begun)];
  const PageFlow& now = flow_[static_cast<size_t>(cur)];
  const size_t frame = std::min(now.frameItems, here.size());
  const double up = now.bodyTop - top.at;   // for the part left behind
  const double down = left.breakY - top.at; // for the part after the break
  if (up >= 0) return false;  // the new page has no more room above
  double lowest = 0;
  for (size_t i = from; i < before.size(); ++i)
    lowest = std::max(lowest, std::max(before[i].y1, before[i].y2) + up);
  for (size_t i = frame; i < here.size(); ++i)
    lowest = std::max(lowest, std::max(here[i].y1, here[i].y2) + down);
  if (lowest > bodyBottom() + 0.01) return false;  // longer than a page: it stays split

  std::vector<DocItem> items(here.begin(), here.begin() + static_cast<std::ptrdiff_t>(frame));
  items.reserve(here.size() + before.size() - from);
  for (size_t i = from; i < before.size(); ++i) {
    DocItem it = before[i];
    it.y1 += up;
    it.y2 += up;
    items.push_back(std::move(it));
  }
  const size_t moved = before.size() - from;
  for (size_t i = frame; i < here.size(); ++i) {
    DocItem it = here[i];
    it.y1 += down;
    it.y2 += down;
    items.push_back(std::move(it));
  }
  here = std::move(items);
  before.resize(from);
  for (PositionMark& m : marks_) {
    if (m.page == begun && m.items >= from && &m != &top) {
      m.page = cur;
      m.items = frame + (m.items - from);
      m.at += up;
    } else if (m.page == cur && m.items >= frame) {
      m.items += moved;
      m.at += down;
    }
  }
  top.page = cur;
  top.items = frame;
  top.at = now.bodyTop;
  curY_ += down;
  fy2_ += down;
  return true;
}

void DocComposer::DrawPicture(const QString& path) {
  if (path.isEmpty()) return;  // no picture: nothing to draw
  ensurePage();
  DocItem it;
  it.kind = DocItem::Kind::Picture;
  const QRectF r = Normal(fx1_, fy1_, fx2_, fy2_).intersected(QRectF(0, 0, pageW_, pageH_));
  if (r.isEmpty()) return;
  it.x1 = r.left();
  it.y1 = r.top();
  it.x2 = r.right();
  it.y2 = r.bottom();
  it.picture = path;
  page().items.push_back(std::move(it));
}

void DocComposer::AddTableRow(const QString& row) {
  ensurePage();
  // "<fmt>|<fmt>;cell|cell;": the part before the first ";" is the column
  // format, the part up to the next ";" the cells. A "+" in a column's
  // format is accepted and changes nothing: every column has the width it
  // states, and a cell's text wraps inside its column.
  const int semi = row.indexOf(QLatin1Char(';'));
  if (semi < 0) return;
  const QStringList fmts = row.left(semi).split(QLatin1Char('|'));
  QString cellText = row.mid(semi + 1);
  if (cellText.endsWith(QLatin1Char(';'))) cellText.chop(1);
  const QStringList cells = cellText.split(QLatin1Char('|'));

  struct Col {
    bool right = false;
    double width = 0;
  };
  std::vector<Col> cols;
  for (QString f : fmts) {
    f = f.trimmed();
    Col c;
    if (f.startsWith(QLatin1Char('>'))) {
      c.right = true;
      f.remove(0, 1);
    } else if (f.startsWith(QLatin1Char('<'))) {
      f.remove(0, 1);
    }
    f.remove(QLatin1Char('+'));
    c.width = std::max(0.0, f.toDouble());
    cols.push_back(c);
  }
  if (lineH_ > 0) newLine();  // a row starts on a line of its own

  const double h = fontLineHeight(font_);
  // Wrap each cell inside its column.
  std::vector<QStringList> wrapped(cols.size());
  std::vector<bool> rtl(cols.size(), false);
  int rowLines = 1;
  for (size_t i = 0; i < cols.size(); ++i) {
    const QString cell =
        i < static_cast<size_t>(cells.size()) ? cells[static_cast<int>(i)] : QString();
    const QStringList lines = wrapLines(cell, std::max(1.0, cols[i].width - 2 * kCellPad));
    wrapped[i] = lines;
    rtl[i] = cell.isRightToLeft();
    rowLines = std::max(rowLines, static_cast<int>(lines.size()));
  }
  const double rowH = rowLines * h;
  if (!inPageStartHook_ && curY_ + rowH > bodyBottom() && curY_ > BodyTop()) continueOnNewPage();

  double x = marginLeft_;
  const double top = curY_;
  for (size_t i = 0; i < cols.size(); ++i) {
    for (int l = 0; l < wrapped[i].size(); ++l) {
      const QString& t = wrapped[i][l];
      if (t.trimmed().isEmpty()) continue;
      const double w = measure(font_, t);
      DocItem it;
      it.kind = DocItem::Kind::Text;
      it.text = t;
      it.font = font_;
      it.x1 = cols[i].right ? x + cols[i].width - kCellPad - w : x + kCellPad;
      it.y1 = top + l * h;
      it.x2 = it.x1 + w;
      it.y2 = it.y1 + h;
      it.ascent = fontAscent(font_);
      it.rightToLeft = rtl[i];
      page().items.push_back(std::move(it));
    }
    x += cols[i].width;
  }
  curY_ = top + rowH;
  curX_ = marginLeft_;
  lineH_ = 0;
}

void DocComposer::PaintPage(QPainter& p, int index) const {
  if (index < 0 || index >= PageCount()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QPen pen(Qt::black);
  pen.setWidthF(kPenWidth);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  for (const DocItem& it : pages_[static_cast<size_t>(index)].items) {
    switch (it.kind) {
      case DocItem::Kind::Text:
        p.setFont(DocQFont(it.font));
        // The line's direction is its text's, never guessed from the line.
        p.setLayoutDirection(it.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(QPointF(it.x1, it.y1 + it.ascent), it.text);
        break;
      case DocItem::Kind::Line:
        p.drawLine(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
        break;
      case DocItem::Kind::Rect: {
        const QRectF r = Normal(it.x1, it.y1, it.x2, it.y2);
        if (it.fill == 0) p.fillRect(r, Qt::black);
        if (it.fill >= 2 && it.fill <= 7) PaintHatch(p, r, it.fill);
        p.drawRect(r);
        break;
      }
      case DocItem::Kind::Picture:
        PaintPicture(p, it.picture, Normal(it.x1, it.y1, it.x2, it.y2));
        break;
    }
  }
  p.restore();
}

bool DocComposer::WritePdf(QIODevice& out, QString* error, const PdfProgress& progress) const {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QPdfWriter writer(&out);
  writer.setResolution(1440);
  writer.setPageSize(QPageSize(QSizeF(pageW_ / 1440.0, pageH_ / 1440.0), QPageSize::Inch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator(QStringLiteral("Scalora"));
  writer.setTitle(title_);
  QPainter p;
  if (!p.begin(&writer)) return fail(QStringLiteral("The PDF file could not be started."));
  const int pages = PageCount();
  for (int i = 0; i < pages; ++i) {
    if (progress && !progress(i, pages)) {
      p.end();
      return fail(QStringLiteral("The writing was stopped."));
    }
    if (i > 0 && !writer.newPage()) {
      p.end();
      return fail(QStringLiteral("A page could not be added to the PDF file."));
    }
    PaintPage(p, i);
  }
  if (!p.end()) return fail(QStringLiteral("The PDF file could not be completed."));
  if (progress && !progress(pages, pages)) return fail(QStringLiteral("The writing was stopped."));
  return true;
}

bool DocComposer::Print(QPrinter& printer, QString* error) const {
  // The printer keeps its own paper: the pages are laid out for it (or, on
  // another paper, fitted to it below).
  printer.setFullPage(true);
  printer.setDocName(title_);
  QPainter p;
  if (!p.begin(&printer)) {
    if (error) *error = QStringLiteral("The printer could not be started.");
    return false;
  }
  // The paper may differ from the page: fit the page, keeping its shape.
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const double scale = std::min(paper.width() / pageW_, paper.height() / pageH_);
  for (int i = 0; i < PageCount(); ++i) {
    if (i > 0 && !printer.newPage()) {
      if (error) *error = QStringLiteral("The printer did not take the next page.");
      p.end();
      return false;
    }
    p.save();
    p.scale(scale, scale);
    PaintPage(p, i);
    p.restore();
  }
  const bool ok = p.end() && printer.printerState() != QPrinter::Error &&
                  printer.printerState() != QPrinter::Aborted;
  if (!ok && error) *error = QStringLiteral("The print job failed.");
  return ok;
}

}  // namespace scl

#include "report/quotation_page.h"


#include "core/profile.h"
#include "platform/qtext.h"
#include "platform/system.h"
#include "report/summary_model.h"

namespace scl::report {

namespace {

// The profile file's bytes, or nothing when it is not there or cannot be read.
std::optional<std::string> ProfileBytes() {
  return ReadProfileFile(ui::DataFile(QString::fromLatin1(kProfileFileName)).toStdString());
}


}  // namespace

void PrintQuotationRequest(PageContext& c) {
  DocComposer& d = c.doc;
  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  const QuotationLetter letter =
      QuotationLetterText(c.st, c.tables, LetterContactFromProfile(ProfileBytes()));
  d.SetFontBold(true);
  d.PrintText(Q(letter.title) + QChar(13));
  d.SetFontBold(false);
  d.PrintText(Q(letter.body));
}

}  // namespace scl::report

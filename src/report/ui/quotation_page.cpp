#include "report/ui/quotation_page.h"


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
  // The letter's figures (quantities, pack sizes, the time given) are shown
  // as the windows show them; what the user typed (name, e-mail, company,
  // telephone and fax, the destination) keeps its points. The figures stand
  // between the request and the wish for a quote, the destination after it.
  const std::string& body = letter.body;
  const std::string::size_type from = body.find("following items:");
  const std::string::size_type to = body.find("Please provide your quote");
  if (from == std::string::npos || to == std::string::npos || to < from) {
    d.PrintText(Q(body));
    return;
  }
  const std::string::size_type destination = body.find_first_of("\r\n", to);
  d.PrintText(Q(body.substr(0, from)));
  d.PrintText(Fig(body.substr(from, to - from)));
  d.PrintText(Q(body.substr(to, destination == std::string::npos ? std::string::npos : destination - to)));
  if (destination != std::string::npos) d.PrintText(Fig(body.substr(destination)));
}

}  // namespace scl::report

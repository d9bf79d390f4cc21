// Views made for automation: a member that gives a picture or a table opens a temporary document
// through a template, draws its view or reads its text, and closes it again.
#pragma once

#include <memory>
#include <string>

#include "mvauto/object.h"

class CDomainElement;
class CRequest;

namespace winkit {
class DocTemplate;
struct RuntimeClass;
class View;
}  // namespace winkit

namespace mvshell {
class CEnvironment;
class CMrvDocument;
class CMrvListView;
class CMrvView;
}  // namespace mvshell

namespace mvauto {

// Opens a document of the given name through the template with viewClass in place of its own;
// the document (null when none was made) and its first view in `view`.
mvshell::CMrvDocument* AutoOpenView(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                                    const winkit::RuntimeClass& viewClass, winkit::View*& view,
                                    const std::string& documentName);
// A new CAutoGraph of the view's drawing, or null.
AutoRef AutoGraphFromView(mvshell::CEnvironment& env, mvshell::CMrvView* view);
// A new CAutoTable of the list's contents with headers, or null.
AutoRef AutoTableFromListView(mvshell::CEnvironment& env, mvshell::CMrvListView* view);
// Opens the view, makes a graph (drawn view) or a table (list view), closes the document.
AutoRef AutoMakeViewPicture(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                            const winkit::RuntimeClass& viewClass, const std::string& documentName);
// The same after the view's context selected the item of that name.
AutoRef AutoMakeSelectorView(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                             const winkit::RuntimeClass& viewClass, const std::string& documentName,
                             const std::wstring& itemName);
// The factor's name when the value holds a CAutoFactor, else "<all>"; true for a factor.
bool AutoFactorName(const Variant& value, std::wstring& name);
// A call, inheritance or use graph view (full or reduced) with the options "names" and
// "dynamic", about `element` when one is given.
AutoRef AutoMakeGraphView(mvshell::CEnvironment& env, const Variant& options, bool full,
                          winkit::DocTemplate& docTemplate, const winkit::RuntimeClass& viewClass,
                          const std::string& documentName, CDomainElement* element);
// A function request (kind 4) or class request (other kinds) over the project with the text as
// its expression; null without a project or when the text does not parse.
std::unique_ptr<CRequest> ParseSelectionRequest(mvshell::CEnvironment& env,
                                                const std::wstring& text, int kind);

}  // namespace mvauto

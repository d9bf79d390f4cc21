// Windows of an internal-structure document over a control graph the test fills: the document
// announces a picked node to its views as the real one does (notification 33019).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviews/control_graph_document.h"
#include "project_session.h"
#include "test_control_graph.h"

namespace mvshell_test {

class GraphTestDocument : public mvshell::CMrvDocument, public mvviews::CControlGraphDocument {
  WINKIT_DECLARE_DYNAMIC(GraphTestDocument)
 public:
  CControlGraph* GetControlGraph() const override { return graph; }
  int GetCurrentNode() const override { return current; }
  int GetPreviousNode() const override { return previous; }
  void SelectNode(int node) override {
    picked.push_back(node);
    previous = current;
    current = node;
    mvshell::CViewerNotification record(this);
    record.m_nFlag = node;
    winkit::Command command =
        winkit::Command::Borrowing(mvshell::kNotifyInternalStructure, &record);
    RouteCommand(command);
  }
  CControlGraph* graph = nullptr;
  int current = 0;
  int previous = 0;
  std::vector<int> picked;
};

// The internal-structure template makes GraphTestDocument windows showing views of one class.
class GraphWindowSession : public ProjectSession {
 protected:
  explicit GraphWindowSession(const winkit::RuntimeClass& viewClass) : viewClass_(viewClass) {}
  void SetUp() override {
    ProjectSession::SetUp();
    structure = app_->GetTemplate(mvshell::kTemplateInternalStructure);
    structure->documentClass = &GraphTestDocument::kClass;
    structure->viewClass = &viewClass_;
  }
  void TearDown() override {
    while (!structure->Documents().empty()) structure->Documents().front()->OnCloseDocument();
    ProjectSession::TearDown();
  }
  // A new window on the test's graph; its first view.
  template <class View>
  View& OpenWindow() {
    winkit::Document* opened = structure->OpenDocumentFile(std::nullopt, true);
    EXPECT_NE(opened, nullptr);
    document = dynamic_cast<GraphTestDocument*>(opened);
    document->graph = &graph;
    return *dynamic_cast<View*>(opened->Views().front());
  }
  CControlNode* Node(int number, int column, int row, int code = 3) {
    CControlNode* node = graph.AddNumbered(number, 0);
    node->column = column;
    node->level = row;
    node->code = code;
    return node;
  }

  control_graph_test::TestGraph graph;
  mvshell::CViewerDocTemplate* structure = nullptr;
  GraphTestDocument* document = nullptr;

 private:
  const winkit::RuntimeClass& viewClass_;
};

}  // namespace mvshell_test

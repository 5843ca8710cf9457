/*
 * Builds and runs the main window: a title bar, four demodulator panels, a bottom area with the
 * address, general and monitoring groups, a status line and the menus. Panels and the address
 * group edit settings_ through pointers, so loading a file fills settings_ and then redraws them.
 * Button and menu handlers reach a link::Controller only while one is attached; without one they
 * change just the view. Outcomes and address changes pass through MonitoringFeed, whose returned
 * text, when there is any, becomes the status line. Closing may save to the default settings file,
 * and the window stays open if that save fails.
 */
#include "main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

#include "apps/quadctl/general_controls_group.h"
#include "apps/quadctl/monitoring_feed.h"
#include "apps/quadctl/monitoring_group.h"
#include "config/ini_file.h"
#include "config/panel_rules.h"
#include "config/tools_table.h"
#include "config/ui/address_group.h"
#include "config/ui/demod_panel.h"
#include "config/ui/indicator_panel.h"
#include "config/ui/menus.h"
#include "config/ui/text_codec.h"
#include "link/controller.h"
#include "link/controller_state.h"
#include "monitoring/ui/trends_window.h"

namespace quadctl::ui {

namespace {

// Each demodulator column is 198 px wide, so panel and title d start at x = 198·(d−1): column 4 at
// 594.
constexpr int kPanelWidth = 198;
constexpr int kPanelHeight = 465;
constexpr int kTitleHeight = 22;
constexpr std::array<const char*, 4> kPanelNames{"Panel3", "Panel4", "Panel10", "Panel13"};

// A raised, framed region with a background colour, owned by its parent.
QFrame* Region(QWidget* parent, const char* name, QRect geometry, std::uint32_t rgb) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setGeometry(geometry);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  SetBackground(frame, rgb);
  return frame;
}

// Core texts are UTF-8; a settings path or project name may still carry Windows-1252 bytes.
QString FromCoreText(const std::string& text) {
  // A replacement character means the bytes were not valid UTF-8, so the whole text is reread as
  // Windows-1252 instead.
  const QString utf8 = QString::fromUtf8(text);
  return utf8.contains(QChar::ReplacementCharacter) ? FromCp1252(text) : utf8;
}

}  // namespace

TFormO::TFormO(const QString& appDir, const RegionalFormats& formats, ShellServices services,
               QWidget* parent)
    : QMainWindow(parent),
      appDir_(appDir),
      formats_(formats),
      services_(std::move(services)),
      menus_(std::make_unique<MainMenus>()) {
  setObjectName("FormO");
  setWindowTitle(kWindowTitle);
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  *menus_ = BuildMainMenus(menuBar());
  // The trends window opens its PNG save dialog through services_, starting in the application
  // directory. feed_ is created after it because it is built on *trends_.
  trends_ = std::make_unique<monitoring::ui::TrendsWindow>([this](QWidget* parent) {
    return services_.saveFile(parent, {"Save as PNG", appDir_, kPngFilter, "png"});
  });
  feed_ = std::make_unique<MonitoringFeed>(*trends_);
  // The builders run before connectControls and the first settings load, which use address_,
  // general_, monitoring_ and the panels.
  buildTitleBar(client);
  buildPanels(client);
  buildBottomArea(client);
  buildStatusBar(client);
  connectMenus();
  connectControls();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(0, 0);

  // loadingPanel_ is cleared only after the first load; the panels read it through the pointer
  // given in buildPanels.
  loadSettingsFile(defaultSettingsPath());
  loadingPanel_ = false;
  // Carriage returns in the hint become newlines for the label, so "a\rb" shows on two lines.
  QString hint = QString::fromUtf8(link::kIpOutputHint);
  general_->ipOutputHint()->setText(hint.replace('\r', '\n'));
}

TFormO::~TFormO() = default;

void TFormO::buildTitleBar(QWidget* client) {
  QFrame* bar = Region(client, "Panel1", {0, 0, kClientWidth, kTitleHeight}, panel::kBarColour);
  for (int d = 1; d <= 4; ++d) {
    auto* title = new QLabel(QString("OFDM Demodulator - %1").arg(d), bar);
    title->setObjectName(QString("Title%1").arg(d));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry((d - 1) * kPanelWidth, 0, kPanelWidth, kTitleHeight);
  }
}

void TFormO::buildPanels(QWidget* client) {
  for (int d = 1; d <= 4; ++d) {
    // Each panel edits its own record in settings_.records and reads loadingPanel_ through a
    // pointer. Both are members of this window, so they outlive the panels.
    auto* p = new DemodPanel(d, &settings_.records[static_cast<std::size_t>(d - 1)], &loadingPanel_,
                             client);
    p->setObjectName(kPanelNames[static_cast<std::size_t>(d - 1)]);
    p->setGeometry((d - 1) * kPanelWidth, kTitleHeight, kPanelWidth, kPanelHeight);
    panels_[static_cast<std::size_t>(d - 1)] = p;
  }
}

void TFormO::buildBottomArea(QWidget* client) {
  // The bottom region starts at y = 487, right under the panels: 22 title + 465 panel height.
  QFrame* bottom = Region(client, "Panel2", {0, 487, kClientWidth, 106}, panel::kBarColour);
  address_ = new AddressGroup(&settings_.address, bottom);
  address_->setGeometry(8, 4, 361, 93);
  general_ = new GeneralControlsGroup(bottom);
  general_->setGeometry(376, 4, 217, 93);
  monitoring_ = new MonitoringGroup(bottom);
  monitoring_->setGeometry(600, 4, 185, 93);
}

void TFormO::buildStatusBar(QWidget* client) {
  QFrame* bar = Region(client, "Panel17", {0, 592, kClientWidth, 25}, panel::kStatusBarColour);
  // The status bar starts at y = 592 while the bottom region reaches 593 (487 + 106). raise keeps
  // the bar on top across that one-pixel overlap.
  bar->raise();
  status_ = new QLabel("Comment", bar);
  status_->setObjectName("Label49");
  status_->setGeometry(8, 4, kClientWidth - 16, 17);
}

QString TFormO::defaultSettingsPath() const {
  return QString::fromStdString(DefaultSettingsPath(appDir_.toStdString()));
}

void TFormO::setStatusText(const QString& text) {
  status_->setText(text);
}

void TFormO::applyFirstLayout() {
  for (DemodPanel* p : panels_) p->ApplyPanelLayout();
}

void TFormO::updateMainButtonCaption() {
  // Each panel's read-only state is collected for MainButtonCaption, index 0 being demodulator 1.
  bool readOnly[4];
  for (int i = 0; i < 4; ++i) readOnly[i] = panels_[static_cast<std::size_t>(i)]->isReadOnly();
  monitoring_->mainButton()->setText(QString::fromStdString(panel::MainButtonCaption(readOnly)));
}

void TFormO::attach(link::Controller* controller) {
  controller_ = controller;
  // The steps run in order: create, apply the current settings, bind each panel to its facts, then
  // listen for outcomes.
  controller_->FormOnCreate(appDir_.toStdString());
  controller_->ApplySettings(settings_);
  for (int d = 1; d <= 4; ++d) panel(d)->bindFacts(&controller_->Panel(d));
  controller_->AddOutcomeListener([this](const link::Outcome& outcome) { onOutcome(outcome); });
}

void TFormO::detach() {
  // Panels lose their facts first. Afterwards every handler that checks controller_ does nothing.
  for (DemodPanel* p : panels_) p->bindFacts(nullptr);
  controller_ = nullptr;
}

void TFormO::connectControls() {
  for (DemodPanel* p : panels_) {
    connect(p, &DemodPanel::layoutApplied, this, &TFormO::updateMainButtonCaption);
    connect(p, &DemodPanel::modeChosen, this, &TFormO::onModeChosen);
    connect(p, &DemodPanel::measuringPlatformRequested, this, &TFormO::measuringPlatformRequested);
  }
  connect(address_, &AddressGroup::addressChanged, this, [this] {
    // The new address also goes into the controller's state, so unitAddress() already returns it
    // when followUnit runs.
    if (controller_ != nullptr)
      controller_->state().DeviceAddress = settings_.address.DeviceAddress;
    followUnit();
  });
  connect(address_->queryButton(), &QPushButton::clicked, this,
          [this] { callController(&link::Controller::Query_Gomb); });
  connect(monitoring_->mainButton(), &QPushButton::clicked, this,
          [this] { callController(&link::Controller::Read_Programming_Gomb); });
  // Repetition maps to Single_Continous(true) and Single to Single_Continous(false).
  connect(monitoring_->repetitionButton(), &QRadioButton::clicked, this, [this] {
    if (controller_ != nullptr) controller_->Single_Continous(true);
  });
  connect(monitoring_->singleButton(), &QRadioButton::clicked, this, [this] {
    if (controller_ != nullptr) controller_->Single_Continous(false);
  });
  connect(general_->resetButton(), &QPushButton::clicked, this,
          [this] { callController(&link::Controller::Reset_Gomb); });
  connect(general_->tsOffButton(), &QPushButton::clicked, this,
          [this] { callController(&link::Controller::TSoff_gomb); });
  connect(general_->storeButton(), &QToolButton::clicked, this,
          [this] { callController(&link::Controller::Store_Selector_Gomb); });
  connect(general_, &GeneralControlsGroup::outputClicked, this, [this](int button) {
    if (controller_ != nullptr) controller_->Output_Selector(button);
  });
}

// Calls a parameterless controller handler through a member pointer, and does nothing while
// detached.
void TFormO::callController(void (link::Controller::*handler)()) {
  if (controller_ != nullptr) (controller_->*handler)();
}

// A writable mode forces single reading and disables Repetition, even without a controller. A
// panel turning read-only re-enables it only if all four are read-only. For example, if panels 1
// and 3 are writable and 1 turns read-only, 3 still blocks it.
void TFormO::onModeChosen(int, bool readOnly) {
  if (!readOnly) {
    if (controller_ != nullptr) controller_->SelectSingle();
    monitoring_->repetitionButton()->setEnabled(false);
    return;
  }
  bool all = true;
  for (DemodPanel* p : panels_) all = all && p->isReadOnly();
  if (all) monitoring_->repetitionButton()->setEnabled(true);
}

void TFormO::connectMenus() {
  const MainMenus& m = *menus_;
  connect(m.loadSettings, &QAction::triggered, this, &TFormO::LoadSettingsFromMenu);
  connect(m.saveSettingsAs, &QAction::triggered, this, &TFormO::SaveSettingsAsFromMenu);
  connect(m.saveAndExit, &QAction::triggered, this, &TFormO::SaveSettingsAndExit);
  connect(m.exit, &QAction::triggered, this, &TFormO::ExitAtOnce);
  for (int d = 1; d <= 4; ++d) {
    connect(m.measuringPlatform[static_cast<std::size_t>(d - 1)], &QAction::triggered, this,
            [this, d] { Q_EMIT measuringPlatformRequested(d); });
  }
  // This order must match menus::kTools, because StartTool indexes that table with i.
  const std::array<QAction*, 6> tools{m.vq7402, m.vq7388,   m.vq7355b,
                                      m.vlc,    m.tsReader, m.wireshark};
  for (int i = 0; i < 6; ++i) {
    connect(tools[static_cast<std::size_t>(i)], &QAction::triggered, this,
            [this, i] { StartTool(i); });
  }
  connect(m.english, &QAction::triggered, this, [this] { SetHelpLanguage(false); });
  connect(m.magyar, &QAction::triggered, this, [this] { SetHelpLanguage(true); });
  connect(m.help, &QAction::triggered, this, [this] { OpenHelpDocument(true); });
  connect(m.tsOverIp, &QAction::triggered, this, [this] { OpenHelpDocument(false); });
  connect(m.logReadings, &QAction::toggled, this, &TFormO::SetLogReadings);
  connect(m.trends, &QAction::triggered, this, &TFormO::ShowTrends);
  connect(m.channelScan, &QAction::triggered, this, &TFormO::channelScanRequested);
  connect(m.about, &QAction::triggered, this, &TFormO::aboutRequested);
  connect(m.maker, &QAction::triggered, this, &TFormO::OpenMakerWebPage);
}

void TFormO::loadSettingsFile(const QString& path) {
  // LoadSettings fills settings_ and returns the status text. The panels and address group then
  // redraw from settings_, with every panel back on slot 0.
  const std::string text = LoadSettings(path.toStdString(), formats_, settings_);
  showLoadedSettings();
  Q_EMIT settingsFileSynced();
  setStatusText(FromCoreText(text));
  followUnit();
}

void TFormO::showLoadedSettings() {
  address_->render();
  SetHelpLanguage(settings_.help_magyar);
  for (DemodPanel* p : panels_) p->setSelectedSlot(0);
  // Settings are reapplied here only while attached; attach applies them itself.
  if (controller_ != nullptr) controller_->ApplySettings(settings_);
}

bool TFormO::saveSettingsFile(const QString& path) {
  const SaveResult result = SaveSettings(path.toStdString(), formats_, settings_, LocalNow());
  // After a successful save the status line is left unchanged; only a failure shows the save's
  // text.
  if (!result.ok) setStatusText(FromCoreText(result.status_text));
  if (result.ok) Q_EMIT settingsFileSynced();
  return result.ok;
}

FileDialogRequest TFormO::settingsDialog(const char* title) const {
  return FileDialogRequest{title, QDir(appDir_).filePath(kSettingsFolderName), kSettingsFilter,
                           "ini"};
}

void TFormO::LoadSettingsFromMenu() {
  const QString path = services_.openFile(this, settingsDialog("Load Settings from ..."));
  if (path.isEmpty()) {
    setStatusText("");
    return;
  }
  loadSettingsFile(path);
}

void TFormO::SaveSettingsAsFromMenu() {
  const QString path = services_.saveFile(this, settingsDialog("Save Settings as ..."));
  if (path.isEmpty()) {
    setStatusText("");
    return;
  }
  saveSettingsFile(path);
}

void TFormO::SaveSettingsAndExit() {
  if (saveBeforeClosing()) ExitAtOnce();
}

bool TFormO::saveBeforeClosing() {
  if (saveSettingsFile(defaultSettingsPath())) return true;
  // The operator's changes would be lost with the window: it stays open so they can be saved
  // elsewhere, or dropped with Exit. The status line holds the reason.
  services_.showMessage(this, status_->text());
  return false;
}

void TFormO::ExitAtOnce() {
  closingWithoutQuestion_ = true;
  close();
}

void TFormO::closeEvent(QCloseEvent* event) {
  if (!closingWithoutQuestion_) {
    // The question box appears 540 px right and 60 px down from the window's top-left corner.
    const QPoint at = frameGeometry().topLeft() + QPoint(540, 60);
    // Answering No closes without saving. Answering Yes saves to the default file, and a failed
    // save cancels the close.
    if (services_.askYesNo(this, kSaveQuestion, at) && !saveBeforeClosing()) {
      event->ignore();
      return;
    }
  }
  event->accept();
  Q_EMIT closedForGood();
}

void TFormO::StartTool(int toolIndex) {
  const menus::ToolEntry& entry = menus::kTools[static_cast<std::size_t>(toolIndex)];
  QString program;
  // An entry with an empty program name leaves program empty, so the tool is reported as failed
  // without a search.
  if (entry.program[0] != '\0') program = QStandardPaths::findExecutable(entry.program);
  const bool started =
      !program.isEmpty() && services_.startProgram(program, QFileInfo(program).absolutePath());
  setStatusText(started ? entry.successText : entry.failureText);
}

void TFormO::OpenHelpDocument(bool productHelp) {
  const menus::HelpDocument& document = productHelp ? menus::kProductHelp : menus::kTsOverIpHelp;
  const QString path = QString::fromStdString(
      menus::HelpDocumentPath(appDir_.toStdString(), document, menus_->english->isChecked()));
  // A missing file gets the document's failure text without asking services_ to open it; a
  // successful open clears the status line.
  const bool opened = QFileInfo(path).isFile() && services_.openDocument(path);
  setStatusText(opened ? QString() : QString(document.failureText));
}

void TFormO::SetHelpLanguage(bool magyar) {
  menus_->english->setChecked(!magyar);
  menus_->magyar->setChecked(magyar);
  settings_.help_magyar = magyar;
}

void TFormO::OpenMakerWebPage() {
  // The web address is reread from the default settings file on each call, not taken from
  // settings_. An unreadable file or an empty value does nothing.
  const auto ini = IniFile::Load(defaultSettingsPath().toStdString());
  if (!ini) return;
  const std::string url = ini->ReadString(menus::kWebSection, menus::kWebKey, "");
  if (!url.empty()) services_.openWebPage(FromCoreText(url));
}

std::string TFormO::unitAddress() const {
  // While attached, the controller's address is used, because each address change also writes it
  // there.
  return controller_ != nullptr ? controller_->state().DeviceAddress
                                : settings_.address.DeviceAddress;
}

void TFormO::onOutcome(const link::Outcome& outcome) {
  // Outcomes that arrive after detach are dropped.
  if (controller_ == nullptr) return;
  const std::optional<QString> text =
      feed_->OnOutcome(outcome, unitAddress(), controller_->state().repetitionIntervalMs,
                       QDateTime::currentMSecsSinceEpoch());
  if (text) setStatusText(*text);
}

void TFormO::followUnit() {
  if (const std::optional<QString> text =
          feed_->FollowUnit(unitAddress(), QDateTime::currentMSecsSinceEpoch()))
    setStatusText(*text);
}

void TFormO::ShowTrends() {
  trends_->show();
  trends_->raise();
}

void TFormO::showChangedSlots(const QList<int>& demods) {
  for (int d : demods) {
    DemodPanel* p = panel(d);
    // Only writable panels redraw their slot.
    if (!p->isReadOnly()) p->ShowSlot();
  }
}

void TFormO::SetLogReadings(bool on) {
  // The flag is set only on an attached controller. Turning logging off stops the feed and leaves
  // the status line alone; turning it on shows the message StartLogging returns.
  if (controller_ != nullptr) controller_->state().repetitionOutlastsFailedReads = on;
  if (!on) {
    feed_->StopLogging();
    return;
  }
  setStatusText(feed_->StartLogging(QDir(appDir_).filePath(kLogsFolderName), unitAddress(),
                                    QDateTime::currentMSecsSinceEpoch()));
}

}  // namespace quadctl::ui

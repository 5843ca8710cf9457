/*
 * Builds one of the four demodulator panels and ties its widgets to a panel model that holds the
 * selected slot of the configuration record. The constructor builds, places, names and connects
 * the widgets in that order; naming follows the kNames table rather than the panel number. The
 * exclusive Read Only / Programming Mode pair switches between two layouts: read-only hides the
 * steppers, blanks the boxes and lengthens the memo, while programming shows the selected slot.
 * Operator actions write back through the model: setting boxes and checkboxes as a whole set, the
 * steppers as positions, the channel name on Enter, and power on the buttons. Changes to mode,
 * store-settings and power are published to the model's facts.
 */
#include "demod_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "config/ui/hstepper.h"
#include "config/ui/indicator_panel.h"
#include "config/ui/setting_box.h"
#include "config/ui/text_codec.h"

namespace quadctl::ui {

namespace {

// Component names per demodulator (index 0..3); they do not follow the panel number.
struct PanelNames {
  // memo, lock and power are full object names; the int fields are numbers appended to a base name
  // by Name.
  const char* memo;
  const char* lock;
  const char* power;
  // ComboBox numbers in PanelBox order; the first number names the frequency box.
  std::array<int, kPanelBoxCount> boxes;  // ComboBox numbers in PanelBox order
  int useTps;
  int pulseKiller;
  // SpeedButton number of Read Only; Programming Mode takes the next number.
  int readOnly;
};

// Indexed by demod − 1, so demod must be 1..4; e.g. demod 2 gives Memo4, ComboBox5 and
// ComboBox12..20, and SpeedButton8 and SpeedButton9.
constexpr std::array<PanelNames, 4> kNames{{
    {"Memo1", "Panel7", "Panel8", {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, 1, 2, 6},
    {"Memo4", "Panel6", "Panel5", {5, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 3, 4, 8},
    {"Memo5", "Panel12", "Panel11", {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, 5, 6, 10},
    {"Memo6", "Panel15", "Panel14", {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, 7, 8, 12},
}};

// Setting of box n, for n from 1: buildElements fills boxes_[i + 1] from entry i, and showBoxCode
// reads entry (box number − 1), so this order has to match PanelBox after its frequency box.
constexpr std::array<panel::SettingBox, 9> kSettingOrder{
    panel::SettingBox::kBandwidth,  panel::SettingBox::kFft,      panel::SettingBox::kGuard,
    panel::SettingBox::kModulation, panel::SettingBox::kSpectrum, panel::SettingBox::kHierarchy,
    panel::SettingBox::kOutput,     panel::SettingBox::kHpRate,   panel::SettingBox::kLpRate};

// Top of the lock lamp and the Measuring Platform button in each mode; the read-only value leaves
// room for the memo lengthened to 123.
constexpr int kReadOnlyTop = 156;
constexpr int kProgrammingTop = 116;

// E.g. Name("ComboBox", 12) gives "ComboBox12".
QString Name(const char* base, int number) {
  return QString("%1%2").arg(base).arg(number);
}

}  // namespace

// Connections are made last, so the initial ticks and button states set while building fire no
// handler.
DemodPanel::DemodPanel(int demod, ConfigRecord* record, bool* loadingPanel, QWidget* parent)
    : QFrame(parent), demod_(demod), model_(record, loadingPanel) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  SetBackground(this, panel::kPanelColour);
  buildElements();
  placeElements();
  nameElements();
  connectElements();
}

void DemodPanel::buildElements() {
  // Watched by eventFilter so Enter stores the name and other keys mark it unsaved.
  identifier_ = new QLineEdit(FromCp1252(panel::kIdentifierCaption), this);
  identifier_->installEventFilter(this);
  SetBackground(identifier_, panel::kNormalColour);
  memo_ = new QPlainTextEdit(this);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab stops as the desktop's edit controls place them at this font size.
  memo_->setTabStopDistance(48);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo_->document()->setDocumentMargin(2);
  lock_ = new IndicatorPanel(this);
  measuring_ = new QPushButton("Measuring Platform", this);
  frequencyLabel_ = new QLabel("Input Frequency", this);
  raster_ = new QToolButton(this);
  raster_->setText("R");
  rasterLabel_ = new QLabel("Raster:", this);
  coarse_ = new HStepper(panel::kCoarseMin, panel::kCoarseMax, panel::kCoarseStart, this);
  tuningLabel_ = new QLabel("Tuning 0-10 MHz", this);
  tuning_ = new HStepper(panel::kTuningMin, panel::kTuningStartMax, panel::kTuningStart, this);
  for (auto& b : boxes_) b = new SettingBox(this);
  // Until the first drop-down refills it, the frequency box holds just the select-channel item.
  box(PanelBox::kFrequency)->addItem(panel::kSelectChannelItem);
  box(PanelBox::kFrequency)->setMaxVisibleItems(13);
  box(PanelBox::kFrequency)->setColour(panel::kNormalColour);
  // Fills the nine setting boxes, boxes_[1]..boxes_[9], with the items of their setting.
  for (int i = 0; i < 9; ++i) {
    for (const auto& item : panel::SettingItems(kSettingOrder[i])) {
      boxes_[i + 1]->addItem(FromCp1252(item));
    }
  }
  // Only seven captions are used; the spectrum box has no label, with the Use TPS checkbox
  // standing to its left, and the eighth label stays null.
  const char* captions[] = {"Channel Bandwidth", "FFT Size",    "Guard Interval", "Modulation",
                            "Hierarchical",      "HFEC / LFEC", "Output Stream",  ""};
  for (int i = 0; i < 7; ++i) boxLabels_[i] = new QLabel(captions[i], this);
  boxLabels_[7] = nullptr;
  useTps_ = new QCheckBox("Use TPS", this);
  pulseKiller_ = new QCheckBox("Pulse Killer", this);
  storeSettings_ = new QCheckBox("Store Settings", this);
  // Ticked before connectElements adds the toggled handler, so the model is told about Store
  // Settings directly on the next line.
  for (QCheckBox* c : {useTps_, pulseKiller_, storeSettings_}) c->setChecked(true);
  model_.SetStoreSettings(true);
  readOnly_ = new QToolButton(this);
  readOnly_->setText("Read Only");
  programming_ = new QToolButton(this);
  programming_->setText("Programming Mode");
  // Exclusive, so exactly one of Read Only and Programming Mode is down at a time; the panel
  // starts in Read Only.
  auto* group = new QButtonGroup(this);
  for (QToolButton* b : {readOnly_, programming_}) {
    b->setCheckable(true);
    group->addButton(b);
  }
  group->setExclusive(true);
  readOnly_->setChecked(true);
  standby_ = new QPushButton("Standby", this);
  power_ = new IndicatorPanel(this);
  // Powered until a read says otherwise, as the core assumes: programming a panel that was never
  // read must not put its demodulator in standby.
  power_->setTag(1);
  model_.SetPowerTag(1);
  powerOn_ = new QPushButton("Power On", this);
}

void DemodPanel::placeElements() {
  identifier_->setGeometry(8, 6, 183, 21);
  memo_->setGeometry(8, 30, 183, 81);
  lock_->setGeometry(8, kProgrammingTop, 73, 17);
  measuring_->setGeometry(88, kProgrammingTop, 103, 17);
  frequencyLabel_->move(8, 140);
  box(PanelBox::kFrequency)->setGeometry(96, 136, 94, 21);
  rasterLabel_->move(8, 160);
  raster_->setGeometry(96, 160, 17, 17);
  coarse_->setGeometry(112, 160, 79, 17);
  tuningLabel_->move(8, 180);
  tuning_->setGeometry(112, 180, 79, 15);
  box(PanelBox::kBandwidth)->setGeometry(112, 200, 78, 21);
  box(PanelBox::kFft)->setGeometry(96, 224, 94, 21);
  box(PanelBox::kGuard)->setGeometry(96, 248, 94, 21);
  useTps_->setGeometry(8, 276, 65, 17);
  box(PanelBox::kSpectrum)->setGeometry(96, 272, 94, 21);
  box(PanelBox::kModulation)->setGeometry(96, 296, 94, 21);
  box(PanelBox::kHierarchy)->setGeometry(96, 320, 94, 21);
  box(PanelBox::kHpRate)->setGeometry(96, 344, 46, 21);
  box(PanelBox::kLpRate)->setGeometry(144, 344, 46, 21);
  box(PanelBox::kOutput)->setGeometry(96, 368, 94, 21);
  // Each label sits 4 pixels below the top of its box, in caption order.
  const int labelTops[] = {204, 228, 252, 300, 324, 348, 372};
  for (int i = 0; i < 7; ++i) boxLabels_[i]->move(8, labelTops[i]);
  pulseKiller_->setGeometry(8, 396, 81, 17);
  storeSettings_->setGeometry(96, 396, 89, 17);
  readOnly_->setGeometry(8, 416, 65, 17);
  programming_->setGeometry(80, 416, 109, 17);
  standby_->setGeometry(8, 440, 57, 17);
  power_->setGeometry(70, 440, 57, 17);
  powerOn_->setGeometry(132, 440, 57, 17);
  // Sized to their text so the later changes of caption in ShowSlot and ApplyPanelLayout do not
  // truncate.
  for (QLabel* l : {frequencyLabel_, rasterLabel_, tuningLabel_}) l->adjustSize();
  for (int i = 0; i < 7; ++i) boxLabels_[i]->adjustSize();
}

void DemodPanel::nameElements() {
  const PanelNames& n = kNames[static_cast<std::size_t>(demod_ - 1)];
  memo_->setObjectName(n.memo);
  lock_->setObjectName(n.lock);
  power_->setObjectName(n.power);
  for (int i = 0; i < kPanelBoxCount; ++i) boxes_[i]->setObjectName(Name("ComboBox", n.boxes[i]));
  useTps_->setObjectName(Name("CheckBox", n.useTps));
  pulseKiller_->setObjectName(Name("CheckBox", n.pulseKiller));
  readOnly_->setObjectName(Name("SpeedButton", n.readOnly));
  programming_->setObjectName(Name("SpeedButton", n.readOnly + 1));
  identifier_->setObjectName(Name("Edit", demod_));
  storeSettings_->setObjectName(Name("StoreSettings", demod_));
  measuring_->setObjectName(Name("MeasuringPlatform", demod_));
  frequencyLabel_->setObjectName(Name("FrequencyLabel", demod_));
  raster_->setObjectName(Name("RasterButton", demod_));
  rasterLabel_->setObjectName(Name("RasterLabel", demod_));
  coarse_->setObjectName(Name("CoarseUpDown", demod_));
  tuningLabel_->setObjectName(Name("TuningLabel", demod_));
  tuning_->setObjectName(Name("TuningUpDown", demod_));
  standby_->setObjectName(Name("StandbyButton", demod_));
  powerOn_->setObjectName(Name("PowerOnButton", demod_));
}

void DemodPanel::connectElements() {
  SettingBox* frequency = box(PanelBox::kFrequency);
  connect(frequency, &SettingBox::aboutToOpen, this, &DemodPanel::InFrequ_DropDown);
  connect(frequency, &QComboBox::activated, this, &DemodPanel::InFrequ_Combo);
  connect(frequency, &SettingBox::keyTyped, this, &DemodPanel::ComboKeyPress);
  connect(coarse_, &HStepper::clicked, this, &DemodPanel::UD_lepteto);
  connect(tuning_, &HStepper::clicked, this, &DemodPanel::UD_lepteto);
  connect(raster_, &QToolButton::clicked, this, &DemodPanel::Raster_Gomb);
  // Starts at 1 because the frequency box, boxes_[0], has its own handlers.
  for (int i = 1; i < kPanelBoxCount; ++i) {
    connect(boxes_[i], &QComboBox::activated, this, &DemodPanel::Tobbi_Combo);
  }
  connect(useTps_, &QCheckBox::clicked, this, &DemodPanel::Tobbi_Combo);
  connect(pulseKiller_, &QCheckBox::clicked, this, &DemodPanel::Tobbi_Combo);
  connect(readOnly_, &QToolButton::clicked, this, &DemodPanel::Read_only_mode);
  connect(programming_, &QToolButton::clicked, this, &DemodPanel::Read_only_mode);
  // toggled also fires on programmatic changes, e.g. when pressReadOnlyQuietly unchecks this
  // button through the exclusive group, so the model's mode stays in step with the buttons.
  connect(programming_, &QToolButton::toggled, this,
          [this](bool down) { model_.SetProgrammingMode(down); });
  // Publishes at once so the facts carry the new store-settings choice.
  connect(storeSettings_, &QCheckBox::toggled, this, [this](bool ticked) {
    model_.SetStoreSettings(ticked);
    model_.PublishFacts();
  });
  connect(standby_, &QPushButton::clicked, this, &DemodPanel::Standby_gomb);
  connect(powerOn_, &QPushButton::clicked, this, &DemodPanel::PowerOn_Gomb);
  connect(measuring_, &QPushButton::clicked, this,
          [this] { Q_EMIT measuringPlatformRequested(demod_); });
}

bool DemodPanel::isReadOnly() const {
  return readOnly_->isChecked();
}
bool DemodPanel::storeSettings() const {
  return storeSettings_->isChecked();
}
int DemodPanel::powerTag() const {
  return power_->tag();
}

void DemodPanel::setSelectedSlot(int slot) {
  model_.SelectSlot(slot);
}

void DemodPanel::bindFacts(PanelFacts* facts) {
  model_.BindFacts(facts);
}

PanelFacts DemodPanel::facts() const {
  return model_.Facts();
}

// setChecked emits no clicked, so Read_only_mode does not run: the layout and memo stay as they
// are and no modeChosen is emitted; only the facts are republished.
void DemodPanel::pressReadOnlyQuietly() {
  readOnly_->setChecked(true);
  model_.PublishFacts();
}

// In read-only mode the frequency box drops to 176 in place of the hidden steppers and labels, the
// memo grows from 81 to 123, and the lock lamp and Measuring button move from 116 to 156.
void DemodPanel::ApplyPanelLayout() {
  const bool readOnly = isReadOnly();
  SettingBox* frequency = box(PanelBox::kFrequency);
  frequency->setPlain(readOnly);
  frequency->move(96, readOnly ? 176 : 136);
  for (QWidget* w :
       std::initializer_list<QWidget*>{coarse_, tuning_, raster_, rasterLabel_, frequencyLabel_}) {
    w->setVisible(!readOnly);
  }
  for (int i = 1; i < kPanelBoxCount; ++i) boxes_[i]->setPlain(readOnly);
  tuningLabel_->setText(readOnly ? "Input Frequency" : "Tuning 0-10 MHz");
  tuningLabel_->adjustSize();
  const int top = readOnly ? kReadOnlyTop : kProgrammingTop;
  measuring_->move(88, top);
  lock_->move(8, top);
  memo_->resize(183, readOnly ? 123 : 81);
  // Leaving only read-only state behind: blank boxes, both code-rate boxes enabled, a resting
  // power lamp, the waiting lines and the default caption, until a read fills them.
  if (readOnly) {
    frequency->setText("");
    for (int i = 1; i < kPanelBoxCount; ++i) boxes_[i]->setText("");
    setBoxEnabled(PanelBox::kHpRate, true);
    setBoxEnabled(PanelBox::kLpRate, true);
    power_->setText("");
    power_->setColour(panel::kRestingColour);
    setMemoLines(FromCp1252Lines(panel::ReadOnlyWaitingLines()));
    standby_->setEnabled(false);
    powerOn_->setEnabled(false);
    identifier_->setText(FromCp1252(panel::kIdentifierCaption));
  }
  Q_EMIT layoutApplied(demod_);
}

// Facts are published and modeChosen emitted before the layout changes, so listeners see the new
// mode first.
void DemodPanel::Read_only_mode() {
  clearMemo();
  const bool readOnly = isReadOnly();
  model_.PublishFacts();
  Q_EMIT modeChosen(demod_, readOnly);
  if (readOnly) {
    setLockIndicator("Read Only", panel::kRestingColour);
    standby_->setEnabled(false);
    powerOn_->setEnabled(false);
    ApplyPanelLayout();
    return;
  }
  setLockIndicator("Programming", panel::kProgrammingColour);
  standby_->setEnabled(true);
  powerOn_->setEnabled(true);
  ApplyPanelLayout();
  setMemoLines(FromCp1252Lines(panel::ProgrammingModeLines()));
  // Programming mode shows the selected slot over the fresh layout; with no slot the boxes stay
  // blank.
  ShowSlot();
}

// Codes are turned into item indexes by the setting's table; a code with no item gives index −1,
// no selection and empty text.
void DemodPanel::showBoxCode(PanelBox which, int code) {
  SettingBox* b = box(which);
  const auto setting = kSettingOrder[static_cast<std::size_t>(which) - 1];
  const int index = panel::ItemIndexForCode(setting, code);
  b->setCurrentIndex(index);
  b->setText(index >= 0 ? b->itemText(index) : QString());
}

// Does nothing when no slot is selected.
void DemodPanel::showFrequencyOfSlot() {
  ChannelSlot* s = model_.Slot();
  if (s != nullptr) box(PanelBox::kFrequency)->setText(FromCp1252(FrequencyText("", *s)));
}

void DemodPanel::showSteppersOf(const ChannelSlot& s) {
  // The tuning stepper must reach the slot's own range, or a slot stored on a finer raster would
  // be shown (and later stored) clamped to the previous slot's maximum.
  tuning_->setMaximum(model_.TuningMaximum());
  coarse_->setPosition(s.Frequency);
  tuning_->setPosition(s.RasterSteps);
  showFrequencyOfSlot();
}

// Every widget update is made between the model's BeginShowing and EndShowing calls; the
// identifier loses any unsaved colour because it now shows the stored name.
void DemodPanel::ShowSlot() {
  ChannelSlot* s = model_.Slot();
  if (s == nullptr) return;
  model_.BeginShowing();
  showSteppersOf(*s);
  frequencyLabel_->setText(FromCp1252(panel::SlotLabelText(model_.SelectedSlot())));
  frequencyLabel_->adjustSize();
  rasterLabel_->setText(FromCp1252(panel::SlotRasterLabel(s->RasterDivisor)));
  rasterLabel_->adjustSize();
  showBoxCode(PanelBox::kBandwidth, s->Bandwidth);
  showBoxCode(PanelBox::kFft, s->FftMode);
  showBoxCode(PanelBox::kGuard, s->GuardInterval);
  // Sets the power tag as well, so the model's facts follow the slot's stored power state.
  if (s->PowerOn == 0) {
    setPowerIndicator("Standby", panel::kStandbyColour, 0);
  } else {
    setPowerIndicator("Power On", panel::kPoweredColour, 1);
  }
  showBoxCode(PanelBox::kModulation, s->Constellation);
  pulseKiller_->setChecked(s->PulseKiller != 0);
  showBoxCode(PanelBox::kHierarchy, s->Hierarchy);
  showBoxCode(PanelBox::kSpectrum, s->Spectrum);
  useTps_->setChecked(s->UseTps != 0);
  showBoxCode(PanelBox::kOutput, s->OutputStream);
  showBoxCode(PanelBox::kHpRate, s->HpCodeRate);
  showBoxCode(PanelBox::kLpRate, s->LpCodeRate);
  setIdentifierText(FromCp1252(s->ChannelName));
  SetBackground(identifier_, panel::kNormalColour);
  model_.EndShowing();
}

// Refills the list from the model just before it opens, marks the first item as the read entry,
// and puts back the shown text that clear() removed; it also drops the warning colour left by
// typing.
void DemodPanel::InFrequ_DropDown() {
  if (model_.Slot() == nullptr) return;
  SettingBox* frequency = box(PanelBox::kFrequency);
  const QString shown = frequency->text();
  frequency->setColour(panel::kNormalColour);
  frequency->clear();
  for (const std::string& item : model_.FrequencyItems()) frequency->addItem(FromCp1252(item));
  frequency->setItemText(0, panel::kReadItemPrefix + frequency->itemText(0));
  frequency->setText(shown);
}

// The slot is shown only when the model accepts the picked index.
void DemodPanel::InFrequ_Combo(int index) {
  if (model_.PickSlot(index)) ShowSlot();
}

// Typed characters never select a slot; the box only shows the hint in the warning colour.
void DemodPanel::ComboKeyPress() {
  SettingBox* frequency = box(PanelBox::kFrequency);
  frequency->setText(panel::kUseUpDownText);
  frequency->setColour(panel::kWarningColour);
}

// Collects item indexes, not device codes, of every setting box, plus the two checkboxes.
ShownSettings DemodPanel::shownSettings() const {
  auto index = [this](PanelBox which) { return box(which)->currentIndex(); };
  return {.Bandwidth = index(PanelBox::kBandwidth),
          .FftMode = index(PanelBox::kFft),
          .GuardInterval = index(PanelBox::kGuard),
          .Constellation = index(PanelBox::kModulation),
          .Hierarchy = index(PanelBox::kHierarchy),
          .Spectrum = index(PanelBox::kSpectrum),
          .OutputStream = index(PanelBox::kOutput),
          .HpCodeRate = index(PanelBox::kHpRate),
          .LpCodeRate = index(PanelBox::kLpRate),
          .PulseKiller = pulseKiller_->isChecked(),
          .UseTps = useTps_->isChecked()};
}

// Any setting box or checkbox change stores the whole shown set, not just the changed value.
void DemodPanel::Tobbi_Combo() {
  model_.StoreShown(shownSettings());
}

// The maximum is refreshed, the positions as clicked are stored, and only then are the steppers
// carried for display by the slot's raster divisor.
void DemodPanel::UD_lepteto() {
  ChannelSlot* s = model_.Slot();
  if (s == nullptr) return;
  box(PanelBox::kFrequency)->setColour(panel::kNormalColour);
  tuning_->setMaximum(model_.TuningMaximum());
  model_.StoreStepperPositions(coarse_->position(), tuning_->position());
  const auto carried =
      panel::CarrySteppers({coarse_->position(), tuning_->position()}, s->RasterDivisor);
  coarse_->setPosition(carried.coarse);
  tuning_->setPosition(carried.tuning);
  showFrequencyOfSlot();
}

// StepRaster returns the new label text; the steppers are reshown because the raster changes the
// tuning maximum.
void DemodPanel::Raster_Gomb() {
  ChannelSlot* s = model_.Slot();
  if (s == nullptr) return;
  rasterLabel_->setText(FromCp1252(model_.StepRaster()));
  rasterLabel_->adjustSize();
  showSteppersOf(*s);
}

// Any key other than Enter marks the name unsaved; Enter restores the colour and stores the name
// as Cp1252 bytes.
void DemodPanel::Edit_KeyPress(int character) {
  if (character != 13) {
    SetBackground(identifier_, panel::kUnsavedColour);
    return;
  }
  SetBackground(identifier_, panel::kNormalColour);
  model_.StoreChannelName(ToCp1252(identifier_->text()));
}

void DemodPanel::Standby_gomb() {
  setPowerIndicator("Standby", panel::kStandbyColour, 0);
  model_.StorePower(false);
}

void DemodPanel::PowerOn_Gomb() {
  setPowerIndicator("Power On", panel::kPoweredColour, 1);
  model_.StorePower(true);
}

// Enter is consumed; keys with text pass on after marking the name unsaved, and keys without text,
// such as arrows, leave the colour alone.
bool DemodPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == identifier_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Edit_KeyPress(13);
      return true;
    }
    if (!key->text().isEmpty()) Edit_KeyPress(key->text().at(0).unicode());
  }
  return QFrame::eventFilter(watched, event);
}

void DemodPanel::clearMemo() {
  setMemoLines({});
}

// The list is also kept as given, so memoLines returns it without parsing the editor's text.
void DemodPanel::setMemoLines(const QStringList& lines) {
  memoLines_ = lines;
  memo_->setPlainText(lines.join('\n'));
}

QStringList DemodPanel::memoLines() const {
  return memoLines_;
}

void DemodPanel::setLockIndicator(const QString& caption, std::uint32_t rgb) {
  lock_->setText(caption);
  lock_->setColour(rgb);
}

void DemodPanel::setLockColour(std::uint32_t rgb) {
  lock_->setColour(rgb);
}

// The tag goes through setPowerTag, so every change of power lamp republishes the facts.
void DemodPanel::setPowerIndicator(const QString& caption, std::uint32_t rgb, int tag) {
  power_->setText(caption);
  power_->setColour(rgb);
  setPowerTag(tag);
}

void DemodPanel::setPowerTag(int tag) {
  power_->setTag(tag);
  model_.SetPowerTag(tag);
  model_.PublishFacts();
}

void DemodPanel::selectBoxItem(PanelBox which, int index) {
  SettingBox* b = box(which);
  // An out-of-range index, e.g. 7 in a box of 5 items, clears the selection and the text instead
  // of keeping the old item.
  const int valid = (index >= 0 && index < b->count()) ? index : -1;
  b->setCurrentIndex(valid);
  b->setText(valid >= 0 ? b->itemText(valid) : QString());
}

// The given text replaces the item's own text after the item is selected.
void DemodPanel::setBox(PanelBox which, int index, const QString& text) {
  selectBoxItem(which, index);
  box(which)->setText(text);
}

void DemodPanel::setBoxText(PanelBox which, const QString& text) {
  box(which)->setText(text);
}

void DemodPanel::setBoxEnabled(PanelBox which, bool enabled) {
  box(which)->setEnabled(enabled);
}

void DemodPanel::setUseTps(bool ticked) {
  useTps_->setChecked(ticked);
}

void DemodPanel::setPulseKiller(bool ticked) {
  pulseKiller_->setChecked(ticked);
}

void DemodPanel::setIdentifierText(const QString& text) {
  identifier_->setText(text);
  // Keeps the start of a long channel name in view.
  identifier_->setCursorPosition(0);
}

}  // namespace quadctl::ui

// One demodulator panel of the main window: its elements, the two layouts and the handlers of
// the panel's controls. Panel d works only on demodulator d's ConfigRecord. The read report
// writes into it through the setters; the main window listens to its signals.
#pragma once

#include <QFrame>
#include <QStringList>
#include <array>
#include <cstdint>

#include "config/channel_model.h"
#include "config/panel_model.h"
#include "config/panel_rules.h"
#include "config/program_encoder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quadctl::ui {

class HStepper;
class IndicatorPanel;
class SettingBox;

class DemodPanel : public QFrame {
  Q_OBJECT
 public:
  // demod is 1..4. loadingPanel is the one flag that all four panels share.
  DemodPanel(int demod, ConfigRecord* record, bool* loadingPanel, QWidget* parent = nullptr);

  int demod() const { return demod_; }
  void setRecord(ConfigRecord* record) { model_.SetRecord(record); }
  // The copy of this panel's facts that the controller core reads; kept in step with the
  // buttons, the Store Settings box, the power indicator's tag and the selected slot.
  void bindFacts(PanelFacts* facts);

  // What the cycles read.
  bool isReadOnly() const;
  bool storeSettings() const;
  int powerTag() const;
  void setSelectedSlot(int slot);
  PanelFacts facts() const;
  // Puts the Read Only button down without running the mode action (the measuring window does).
  void pressReadOnlyQuietly();

  // Handlers of the panel's controls, named after their actions.
  void ApplyPanelLayout();
  void ShowSlot();
  void InFrequ_DropDown();
  void InFrequ_Combo(int index);
  void ComboKeyPress();
  void UD_lepteto();
  void Raster_Gomb();
  void Tobbi_Combo();
  void Edit_KeyPress(int character);
  void Read_only_mode();
  void Standby_gomb();
  void PowerOn_Gomb();

  // Setters for the read report and the programming cycle.
  void clearMemo();
  void setMemoLines(const QStringList& lines);
  QStringList memoLines() const;
  void setLockIndicator(const QString& caption, std::uint32_t rgb);
  void setLockColour(std::uint32_t rgb);
  void setPowerIndicator(const QString& caption, std::uint32_t rgb, int tag);
  void setPowerTag(int tag);
  // Selects item index (an index without an item selects none); the box shows the item's text.
  void selectBoxItem(PanelBox box, int index);
  // Selects item index and then shows text.
  void setBox(PanelBox box, int index, const QString& text);
  void setBoxText(PanelBox box, const QString& text);
  void setBoxEnabled(PanelBox box, bool enabled);
  void setUseTps(bool ticked);
  void setPulseKiller(bool ticked);
  void setIdentifierText(const QString& text);

  SettingBox* box(PanelBox box) const { return boxes_[static_cast<int>(box)]; }
  IndicatorPanel* lockIndicator() const { return lock_; }
  IndicatorPanel* powerIndicator() const { return power_; }
  QPlainTextEdit* memo() const { return memo_; }
  HStepper* coarseStepper() const { return coarse_; }
  HStepper* tuningStepper() const { return tuning_; }
  QLineEdit* identifierField() const { return identifier_; }
  QLabel* rasterLabel() const { return rasterLabel_; }
  QLabel* frequencyLabel() const { return frequencyLabel_; }
  QLabel* tuningLabel() const { return tuningLabel_; }
  QToolButton* readOnlyButton() const { return readOnly_; }
  QToolButton* programmingButton() const { return programming_; }

 Q_SIGNALS:
  // After the layout changed (the main button's caption depends on all four panels).
  void layoutApplied(int demod);
  // The mode buttons were used: readOnly tells which is down now.
  void modeChosen(int demod, bool readOnly);
  void measuringPlatformRequested(int demod);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildElements();
  void placeElements();
  void nameElements();
  void connectElements();
  void showBoxCode(PanelBox box, int code);
  ShownSettings shownSettings() const;
  void showFrequencyOfSlot();
  void showSteppersOf(const ChannelSlot& slot);

  int demod_;
  PanelModel model_;
  QStringList memoLines_;

  QLineEdit* identifier_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  IndicatorPanel* lock_ = nullptr;
  QPushButton* measuring_ = nullptr;
  QLabel* frequencyLabel_ = nullptr;
  QToolButton* raster_ = nullptr;
  QLabel* rasterLabel_ = nullptr;
  HStepper* coarse_ = nullptr;
  QLabel* tuningLabel_ = nullptr;
  HStepper* tuning_ = nullptr;
  std::array<SettingBox*, kPanelBoxCount> boxes_{};
  std::array<QLabel*, 8> boxLabels_{};
  QCheckBox* useTps_ = nullptr;
  QCheckBox* pulseKiller_ = nullptr;
  QCheckBox* storeSettings_ = nullptr;
  QToolButton* readOnly_ = nullptr;
  QToolButton* programming_ = nullptr;
  QPushButton* standby_ = nullptr;
  IndicatorPanel* power_ = nullptr;
  QPushButton* powerOn_ = nullptr;
};

}  // namespace quadctl::ui

// A drop-down box of a demodulator panel with the two looks the panel needs: a plain text field
// without a list (Read Only) and a drop-down list (Programming Mode). The text is never typed by
// the operator: the setting boxes offer their items only, and keys typed into the frequency box
// are reported (and discarded) so the panel can answer with its hint.
#pragma once

#include <QComboBox>
#include <cstdint>

namespace quadctl::ui {

class SettingBox : public QComboBox {
  Q_OBJECT
 public:
  explicit SettingBox(QWidget* parent = nullptr);

  // Plain: a text field without a list. Otherwise a drop-down list.
  void setPlain(bool plain);
  bool isPlain() const { return plain_; }

  void setText(const QString& text);
  QString text() const;

  void setColour(std::uint32_t rgb);
  std::uint32_t colour() const { return colour_; }

  void showPopup() override;

 Q_SIGNALS:
  void aboutToOpen();
  void keyTyped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool plain_ = false;
  std::uint32_t colour_ = 0xFFFFFF;
};

}  // namespace quadctl::ui

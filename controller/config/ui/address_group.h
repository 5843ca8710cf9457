// The group "  NQ-Net Connection  ": the Query button, the type, name and controller labels, and
// the device address controls bound to the address rules of the configuration core.
#pragma once

#include <QGroupBox>

#include "config/address.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quadctl::ui {

class HStepper;

class AddressGroup : public QGroupBox {
  Q_OBJECT
 public:
  // state is the address part of the settings model; it must outlive the group.
  explicit AddressGroup(AddressState* state, QWidget* parent = nullptr);

  // Shows the state as it is (after the settings were read).
  void render();

  // The operator's actions, named after their handlers.
  void UseNQNetCheckBox(bool ticked);
  void IP_Address_lepteto();
  void UserDefIPEditKeyPress(int character);

  QPushButton* queryButton() const { return query_; }
  QLabel* typeLabel() const { return type_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* controllerLabel() const { return controller_; }
  QCheckBox* nqnetBox() const { return nqnet_; }
  QLineEdit* addressField() const { return field_; }
  HStepper* octetStepper() const { return stepper_; }
  QLabel* addressLabel() const { return address_; }

 Q_SIGNALS:
  // DeviceAddress may have changed.
  void addressChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void changed();

  AddressState* state_;
  QPushButton* query_;
  QLabel* type_;
  QLabel* name_;
  QLabel* controller_;
  QCheckBox* nqnet_;
  QLineEdit* field_;
  HStepper* stepper_;
  QLabel* address_;
};

}  // namespace quadctl::ui

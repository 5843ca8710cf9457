/*
 * Shows the device address part of the settings and passes each operator action to the address
 * rules, which change the shared AddressState. render copies the state into the widgets, and
 * changed re-renders and then emits addressChanged. Text crosses between widgets and state through
 * the Cp1252 conversions. Plain typing only recolours the field and emits nothing; Enter, the
 * checkbox and the stepper go through changed. The state pointer is not owned and must outlive the
 * group.
 */
#include "address_group.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/panel_rules.h"
#include "config/ui/hstepper.h"
#include "config/ui/indicator_panel.h"
#include "config/ui/text_codec.h"

namespace quadctl::ui {

namespace {
// Unknown colour values show as the normal colour.
std::uint32_t FieldColour(AddressFieldColour colour) {
  switch (colour) {
    case AddressFieldColour::kWarning:
      return panel::kWarningColour;
    case AddressFieldColour::kStepped:
      return panel::kAddressSteppedColour;
    case AddressFieldColour::kNormal:
    default:
      return panel::kNormalColour;
  }
}
}  // namespace

AddressGroup::AddressGroup(AddressState* state, QWidget* parent)
    : QGroupBox("  NQ-Net Connection  ", parent),
      state_(state),
      query_(new QPushButton("Query", this)),
      type_(new QLabel("Type:", this)),
      name_(new QLabel("Name:", this)),
      controller_(new QLabel("NQ-Net Controller:", this)),
      nqnet_(new QCheckBox(this)),
      field_(new QLineEdit(this)),
      stepper_(new HStepper(0, 255, kInitialStepperPosition, this)),
      address_(new QLabel(this)) {
  setObjectName("GroupBox1");
  query_->setObjectName("Button3");
  type_->setObjectName("Label9");
  name_->setObjectName("Label10");
  controller_->setObjectName("Label48");
  nqnet_->setObjectName("UseNQNetCheckBox");
  field_->setObjectName("UserDefIPEdit");
  stepper_->setObjectName("IPAddressUpDown");
  address_->setObjectName("Label8");

  query_->setGeometry(10, 19, 75, 23);
  nqnet_->move(96, 22);
  field_->setGeometry(160, 20, 94, 21);
  stepper_->setGeometry(262, 22, 40, 17);
  type_->setGeometry(10, 47, 180, 14);
  address_->setGeometry(196, 47, 160, 14);
  name_->setGeometry(10, 62, 345, 14);
  controller_->setGeometry(10, 77, 345, 14);

  field_->installEventFilter(this);
  connect(nqnet_, &QCheckBox::clicked, this, &AddressGroup::UseNQNetCheckBox);
  connect(stepper_, &HStepper::clicked, this, &AddressGroup::IP_Address_lepteto);
  // textEdited fires only on operator edits, not on the setText in render, so re-rendering never
  // re-runs the typing rule.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    OnAddressFieldTyped(*state_, ToCp1252(text));
    SetBackground(field_, FieldColour(state_->field_colour));
  });
  render();
}

void AddressGroup::render() {
  nqnet_->setChecked(state_->use_nqnet);
  nqnet_->setText(FromCp1252(NQNetBoxCaption(state_->use_nqnet)));
  nqnet_->resize(NQNetBoxWidth(state_->use_nqnet), 17);
  field_->setVisible(state_->FieldVisible());
  // Setting a QLineEdit's text moves its cursor and clears its undo history, so the text is
  // written only when it actually differs from the state.
  if (field_->text() != FromCp1252(state_->field_text)) {
    field_->setText(FromCp1252(state_->field_text));
  }
  SetBackground(field_, FieldColour(state_->field_colour));
  stepper_->setPosition(state_->stepper_position);
  address_->setText(FromCp1252(AddressLabelText(state_->DeviceAddress)));
}

void AddressGroup::changed() {
  render();
  Q_EMIT addressChanged();
}

void AddressGroup::UseNQNetCheckBox(bool ticked) {
  OnNQNetBoxClicked(*state_, ticked);
  changed();
}

// The field text is copied into the state first so the stepper rule works on what the operator
// typed, including text never confirmed with Enter.
void AddressGroup::IP_Address_lepteto() {
  state_->field_text = ToCp1252(field_->text());
  OnStepperClicked(*state_, stepper_->position());
  changed();
}

void AddressGroup::UserDefIPEditKeyPress(int character) {
  state_->field_text = ToCp1252(field_->text());
  // 13 is the carriage-return code sent by the event filter for Return or Enter; any other code is
  // treated as a typed change.
  if (character == 13) {
    OnAddressFieldEnter(*state_);
  } else {
    OnAddressFieldTyped(*state_, state_->field_text);
  }
  changed();
}

// Return and Enter in the address field are consumed here, so they never reach the line edit;
// every other key passes on unchanged.
bool AddressGroup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      UserDefIPEditKeyPress(13);
      return true;
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

}  // namespace quadctl::ui

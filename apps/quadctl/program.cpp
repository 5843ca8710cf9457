#include "program.h"

#include <QApplication>
#include <QFont>
#include <QRadioButton>

#include "apps/quadctl/main_window.h"
#include "apps/quadctl/measuring_platform.h"
#include "apps/quadctl/monitoring_group.h"
#include "apps/quadctl/qt_regional_formats.h"
#include "apps/quadctl/window_view.h"
#include "config/ui/about_box.h"
#include "config/ui/demod_panel.h"
#include "link/controller.h"
#include "link/qt/ovelric_receiver.h"
#include "link/qt/qt_timer_service.h"
#include "link/qt/udp_link.h"

namespace quadctl::ui {

void ApplyInterfaceFont() {
  QFont font("Liberation Sans");
  font.setPointSize(8);
  QApplication::setFont(font);
}

Program::Program(const QString& appDir, bool loopbackOnly, ShellServices services)
    : formats_(std::make_unique<QtRegionalFormats>()) {
  window_ = std::make_unique<TFormO>(appDir, *formats_, std::move(services));

  link_ = std::make_unique<link::UdpLink>(loopbackOnly);
  receiver_ = std::make_unique<link::OvelricReceiver>();
  timers_ = std::make_unique<link::QtTimerService>();
  view_ = std::make_unique<WindowView>(*window_);
  controller_ = std::make_unique<link::Controller>(window_->records(), *formats_, *timers_, *link_,
                                                   *receiver_, *view_);
  link_->setDatagramHandler(
      [this](std::span<const std::uint8_t> datagram) { controller_->OnDatagram(datagram); });
  window_->attach(controller_.get());

  measuring::ui::MainWindowHooks hooks;
  hooks.window = window_.get();
  hooks.setAllPanelsReadOnly = [this] {
    for (int d = 1; d <= 4; ++d) window_->panel(d)->pressReadOnlyQuietly();
  };
  hooks.setContinuousCaption = [this](const QString& text) {
    window_->monitoring()->repetitionButton()->setText(text);
  };
  measuring_ =
      std::make_unique<measuring::ui::MeasuringPlatform>(*controller_, *formats_, std::move(hooks));
  controller_->setMeasuringFeed(&measuring_->control());
  // Ticks pass through the measuring window's logic. Timers started so far fire only from the
  // event loop.
  timers_->setHandler([this](link::TimerId id) { measuring_->control().OnControllerTimer(id); });
  QObject::connect(window_.get(), &TFormO::measuringPlatformRequested, measuring_.get(),
                   [this](int demod) { measuring_->Open_Measuring_Platform(demod); });

  about_ = std::make_unique<TAboutBox>();
  QObject::connect(window_.get(), &TFormO::aboutRequested, window_.get(), [this] { showAbout(); });
  QObject::connect(about_.get(), &TAboutBox::closed, window_.get(),
                   [this] { window_->setEnabled(true); });
}

Program::~Program() {
  // The cycles may still hold timers and the socket; stop the deliveries before the parts go.
  timers_->setHandler({});
  link_->setDatagramHandler({});
  window_->detach();
}

void Program::showAbout() {
  about_->show();
  window_->setEnabled(false);
}

}  // namespace quadctl::ui

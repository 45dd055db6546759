#include "daybook/bilancio.h"

TfrmBilancio::TfrmBilancio(QWidget* parent) : QDialog(parent) {}

void TfrmBilancio::load(const TDaybookRequest& request)
{
    LoadRegister(request, Today().year());
}

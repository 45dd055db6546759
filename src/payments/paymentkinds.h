#pragma once

// The two kinds of bank file the program makes from the due payments.
enum class TPaymentKind {
    Transfer,  // unsettled expenses, paid by credit transfer
    Riba       // unsettled incomes, collected by RiBa receipts
};

// The layouts of a transfer file, in the order the screen offers them.
enum class TTransferFormat { Cbi, Sepa };

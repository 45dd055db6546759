/*
 * Holds every help text of the program as a fixed, ordered list of titled topics, built once on
 * first use. Each topic's text comes from one function per area, which joins its paragraphs with a
 * blank line written as two CR LF pairs. The three archive export topics share one builder that
 * takes an opening paragraph and the exported file's name. HelpTopicText finds a topic's text by
 * its exact title, and HelpParagraphs cuts a text back into paragraphs at the same breaks. Both
 * sides therefore have to keep using the one separator constant.
 */
#include "help/helptopics.h"

// Topic titles are also lookup keys: HelpTopicText compares them with ==, so a caller has to pass
// exactly these strings, including case and the final full stop. The title is also the heading the
// help dialog shows and the entry the PDF lists in its contents.
const QString kTopicAvvio = QStringLiteral("Uno sguardo a Contavia Entrate e Uscite.");
// Declared second here but listed fourth in HelpTopics; the list, not the order of these
// declarations, sets the order of the PDF guide.
const QString kTopicMovimenti = QStringLiteral("Registrazione movimenti.");
const QString kTopicAnagrafica = QStringLiteral("Anagrafica Pagatori e Beneficiari.");
const QString kTopicCausali = QStringLiteral("Archivio causali.");
// Each of the three export titles is paired in HelpTopics with an esportazione text that names a
// different file.
const QString kTopicExpMovimenti =
    QStringLiteral("Esportazione archivio movimenti in Microsoft Excel.");
const QString kTopicExpClienti =
    QStringLiteral("Esportazione archivio Pagatori e Beneficiari in Microsoft Excel.");
const QString kTopicExpCausali = QStringLiteral("Esportazione archivio causali in Microsoft Excel.");
const QString kTopicBilancio = QStringLiteral("Contavia e Bilancio.");
// A separate topic from kTopicRiepilogoInsoluti: this one covers the unpaid-payments screen, the
// other covers exporting its summary.
const QString kTopicInsoluti = QStringLiteral("Pagamenti insoluti.");
const QString kTopicRiepilogoInsoluti = QStringLiteral("Riepilogo pagamenti insoluti.");
// Last of the eleven titles; each one appears exactly once in HelpTopics.
const QString kTopicStatistiche = QStringLiteral("Grafici statistici.");

namespace {

// The paragraph separator is a blank line in CR LF form. paragraphs() writes it and HelpParagraphs
// splits on it, so a paragraph that held this sequence itself would come out as two, while a
// single CR LF inside a paragraph survives the split. The help dialog turns every CR LF into LF,
// so there the separator shows as one empty line between paragraphs.
const QString kParagraphBreak = QStringLiteral("\r\n\r\n");

// Joins the items in list order. An empty list gives an empty text, and a single item comes back
// with no separator. For example, {"A", "B"} gives "A\r\n\r\nB".
QString paragraphs(const QStringList& list)
{
    return list.join(kParagraphBreak);
}

// Text of the opening overview topic. It is a tour of the whole program: the main screen and its
// corner buttons, the register, reasons, movements, balance, unpaid and chart areas, exports and
// printing, passwords, network use, backups and quitting. At forty paragraphs it is by far the
// longest topic, and it restates in short what the area topics say in detail. A feature change may
// therefore need editing both here and in that area's own function.
QString avvio()
{
    // The paragraphs keep this list's order, which is the reading order in both the dialog and the
    // PDF. Statements here about passwords, file locking or export files are only words; nothing
    // in this file checks them against the program's behaviour.
    return paragraphs({
        QStringLiteral(
            "Contavia Entrate e Uscite è un software facile e intuitivo per contabilizzare i "
            "movimenti di denaro in dare e avere, tenere un registro contavia con calcolo del "
            "bilancio in attivo o passivo, controllare la situazione dei pagamenti insoluti e "
            "generare grafici statistici tridimensionali degli incassi ed esborsi."),
        QStringLiteral(
            "Il programma è pensato per le piccole imprese, i professionisti, le associazioni e le "
            "famiglie che desiderano tenere sotto controllo il denaro ricevuto e quello speso, "
            "senza dover conoscere le regole della contabilità. Non richiede configurazioni "
            "particolari: dopo l'accesso con la password si è subito pronti per lavorare."),
        QStringLiteral(
            "Il registro contavia è il libro giornale in cui si annotano, una dopo l'altra, tutte "
            "le operazioni che comportano un passaggio di denaro: gli incassi, cioè i movimenti in "
            "entrata, e i pagamenti, cioè i movimenti in uscita. Per ogni operazione il registro "
            "riporta la data, la causale, chi ha pagato, chi ha ricevuto il denaro e l'importo, "
            "così che in qualsiasi momento sia possibile ricostruire la storia dei propri conti e "
            "conoscere il bilancio in attivo o in passivo."),
        QStringLiteral(
            "Le operazioni vanno registrate in ordine cronologico, man mano che avvengono, "
            "indicando per ciascuna la data in cui è stata effettuata. Ogni anno solare ha un "
            "proprio archivio dei movimenti, creato automaticamente la prima volta che lo si "
            "utilizza: in questo modo i dati di anni diversi restano separati e il registro di "
            "ciascun anno rimane ordinato e facile da consultare."),
        QStringLiteral(
            "La schermata principale del programma è suddivisa in sei aree di lavoro, disposte su "
            "due righe: Anagrafica Pagatori e Beneficiari, Archivio causali e Registrazione "
            "movimenti nella prima, Contavia e Bilancio, Pagamenti insoluti e Grafici statistici "
            "nella seconda. Per entrare in un'area basta fare clic sulla sua immagine o sulla "
            "scritta sottostante; quando si chiude l'area si ritorna sempre alla schermata "
            "principale."),
        QStringLiteral(
            "Negli angoli della schermata principale si trovano quattro piccoli pulsanti: in alto "
            "a sinistra le informazioni sul software, in alto a destra questa guida, in basso a "
            "sinistra i riconoscimenti e in basso a destra l'uscita dal programma. Nella striscia "
            "inferiore, infine, un collegamento apre il sito web del produttore."),
        QStringLiteral(
            "Le schermate di lavoro dell'anagrafica, delle causali e dei movimenti funzionano "
            "tutte allo stesso modo. In alto si trova una barra di pulsanti per creare una nuova "
            "scheda, salvarla, cercarla in archivio, stamparla ed esportare l'archivio, oltre "
            "alle frecce per spostarsi sulla prima, sulla precedente, sulla successiva e "
            "sull'ultima scheda; fra le frecce compare il numero della scheda visualizzata, che "
            "resta vuoto finché la scheda non è stata salvata in archivio."),
        QStringLiteral(
            "Spostando il mouse su un pulsante, la barra di stato in fondo alla schermata ne "
            "descrive brevemente la funzione. Il campo in cui si sta scrivendo è evidenziato da "
            "una cornice gialla e il tasto Invio sposta il cursore sul campo successivo, senza mai "
            "salvare la scheda: per archiviare i dati occorre sempre premere Salva. Lasciando una "
            "scheda senza salvarla, le modifiche apportate vanno perse."),
        QStringLiteral(
            "L'Anagrafica Pagatori e Beneficiari raccoglie i dati delle persone e delle aziende con "
            "cui si hanno rapporti economici: clienti, fornitori, soci, enti, banche o familiari. "
            "Le sue schede possono essere richiamate durante la compilazione di un movimento o di "
            "una causale, per importare con pochi clic il nome, il recapito, il codice fiscale, la "
            "partita IVA, la categoria e l'indirizzo e-mail del pagatore o del beneficiario."),
        QStringLiteral(
            "Per ciascun Pagatore o Beneficiario si possono annotare i dati anagrafici (cognome, "
            "nome, sesso, data e comune di nascita, stato civile e familiari a carico), il codice "
            "fiscale e la partita IVA, l'indirizzo di residenza, i numeri di telefono di casa, "
            "dell'ufficio e del cellulare, il fax, l'indirizzo e-mail, il titolo di studio e la "
            "professione, l'IBAN con l'intestatario del conto, la banca, il numero e la scadenza "
            "della carta di credito, gli estremi di un documento di identità, il codice cliente, "
            "la categoria, la zona di appartenenza, i prodotti e i servizi di interesse, la "
            "modalità di pagamento preferita e le note."),
        QStringLiteral(
            "Ogni scheda dell'anagrafica può registrare anche un acquisto rateale, con la "
            "descrizione del bene o del servizio acquistato, la data di decorrenza, la data della "
            "prossima scadenza, i giorni di preavviso, l'importo totale, il frazionamento e "
            "l'importo della singola rata. Con un solo clic si ottiene l'elenco delle rate in "
            "scadenza o già scadute; dopo un pagamento basta richiamare la scheda dall'elenco con "
            "un doppio clic e aggiornare la data della prossima scadenza."),
        QStringLiteral(
            "A ogni scheda già salvata in archivio può essere abbinata una cartella, creata nella "
            "cartella di installazione del programma, in cui conservare un numero qualsiasi di "
            "documenti riferiti al Pagatore o Beneficiario: contratti, fatture, preventivi, "
            "fotografie o corrispondenza. Alla scheda si possono inoltre allegare fino a tre file, "
            "ovunque si trovino sul computer, ciascuno con una breve descrizione, e aprirli in "
            "seguito con il programma predefinito."),
        QStringLiteral(
            "Appositi pulsanti di controllo verificano la correttezza formale del codice fiscale, "
            "della partita IVA, del codice IBAN e del numero della carta di credito. Per la "
            "partita IVA il programma indica anche l'ufficio provinciale che l'ha rilasciata, "
            "mentre per la carta di credito riconosce il circuito di appartenenza. I controlli si "
            "limitano a segnalare l'esito e non modificano i dati della scheda."),
        QStringLiteral(
            "La ricerca nell'anagrafica trova le schede che contengono una o più parole, anche "
            "parziali, digitate in uno o più campi contemporaneamente, come il cognome, il comune, "
            "la categoria o la zona. Le schede trovate sono elencate in ordine alfabetico, "
            "l'elenco può essere consultato con il pulsante Trova e stampato, e con un doppio clic "
            "su una voce si richiama la scheda corrispondente. L'intero archivio può essere "
            "esportato in Microsoft Excel e ogni singola scheda può essere stampata."),
        QStringLiteral(
            "L'Archivio causali serve a memorizzare i pagamenti che si ripetono con regolarità, "
            "come l'affitto, le utenze, gli stipendi, le quote associative o gli abbonamenti. Ogni "
            "causale è un modello di movimento già compilato, che contiene il tipo di movimento, "
            "la descrizione, un promemoria, l'importo, i dati del pagatore e del beneficiario, la "
            "modalità di pagamento, le note e la tariffa applicata."),
        QStringLiteral(
            "Quando si registra un nuovo movimento è sufficiente importare la causale desiderata "
            "per ritrovare la scheda compilata in quasi tutte le sue parti: restano da indicare "
            "soltanto la data di scadenza e i dati che cambiano di volta in volta. Le causali "
            "restano a disposizione anche negli anni successivi e i loro pagatori e beneficiari "
            "possono essere importati a loro volta dall'anagrafica. Anche l'archivio delle causali "
            "può essere stampato scheda per scheda ed esportato in Microsoft Excel."),
        QStringLiteral(
            "La Registrazione movimenti è l'ambiente in cui si annotano tutti gli incassi e tutti "
            "i pagamenti. Dopo aver indicato l'anno solare di interesse e premuto Apri, compare "
            "una scheda nuova già pronta per l'inserimento: la data dell'operazione è quella "
            "odierna, il tipo di movimento è Entrata e l'importo è pari a zero."),
        QStringLiteral(
            "Per ogni movimento si indicano il tipo (entrata o uscita), la data dell'operazione, "
            "la causale, un eventuale promemoria, la data di scadenza con i giorni di preavviso, "
            "l'importo, i dati del pagatore e del beneficiario, la modalità di pagamento, il "
            "numero di CRO o della ricevuta, le note e la tariffa applicata. Le date si scelgono "
            "da un comodo calendario, mentre la causale, il pagatore e il beneficiario possono "
            "essere importati dai rispettivi archivi."),
        QStringLiteral(
            "A ogni movimento si possono allegare fino a tre file, per esempio la copia digitale "
            "di una ricevuta o di una fattura. Una scheda già archiviata può essere duplicata per "
            "registrare rapidamente un movimento simile; le schede si ritrovano con la funzione "
            "di ricerca o scorrendole con le frecce, e possono essere stampate ed esportate in "
            "Microsoft Excel."),
        QStringLiteral(
            "Il programma tiene sotto controllo le scadenze: ogni movimento non ancora saldato "
            "compare nel riepilogo dei pagamenti in scadenza o scaduti a partire dal primo giorno "
            "del preavviso e vi rimane, anche dopo la scadenza, finché non viene segnato come "
            "saldato. Quando un pagamento è stato effettivamente riscosso o versato basta "
            "spuntare la casella Saldato della sua scheda e salvarla di nuovo."),
        QStringLiteral(
            "L'ambiente Contavia e Bilancio mostra il registro contavia di un anno solare per "
            "l'intervallo di tempo desiderato. Si può indicare anche una causale, o solo una parte "
            "di essa, per limitare il registro ai movimenti che la contengono; lasciando vuoto il "
            "campo della causale si ottiene lo storico di tutti i movimenti dell'intervallo."),
        QStringLiteral(
            "Ogni riga del registro riporta il tipo di movimento, la causale, la data "
            "dell'operazione, il pagatore, il beneficiario e l'importo con il suo segno. In calce "
            "compaiono il totale delle entrate, il totale delle uscite e il bilancio, in attivo o "
            "in passivo, pari alla differenza fra entrate e uscite. Il registro può essere "
            "consultato con la funzione Trova e stampato."),
        QStringLiteral(
            "L'ambiente Pagamenti insoluti elenca i movimenti la cui data di scadenza è già "
            "arrivata e che non sono ancora stati segnati come saldati. Si possono visualizzare i "
            "soli pagamenti in entrata, cioè le somme ancora da riscuotere, i soli pagamenti in "
            "uscita, cioè i debiti ancora da saldare, oppure entrambi."),
        QStringLiteral(
            "I riepiloghi degli insoluti aiutano a sollecitare i debitori e a non dimenticare i "
            "propri impegni; come tutti gli altri elenchi del programma, possono essere esportati "
            "in un foglio di lavoro di Microsoft Excel."),
        QStringLiteral(
            "L'ambiente Grafici statistici rappresenta con grafici tridimensionali l'andamento "
            "mensile delle entrate, quello delle uscite e il bilancio annuale, che mette a "
            "confronto il totale degli incassi con il totale degli esborsi dell'anno. I grafici "
            "possono essere visualizzati a barre o a torta e stampati; tutti gli importi sono "
            "arrotondati all'euro."),
        QStringLiteral(
            "Tutti gli archivi e i riepiloghi degli insoluti possono essere esportati in un foglio "
            "di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado "
            "di gestire i file in formato .XLS, come Open Office, Libre Office o Microsoft Office."),
        QStringLiteral(
            "Ogni finestra di esportazione mostra in anteprima i dati che verranno esportati. "
            "Facendo clic sull'icona di Excel il programma chiede conferma, crea il file nella "
            "cartella di installazione e propone di aprirlo subito. Poiché ogni esportazione "
            "sostituisce il file creato in precedenza con lo stesso nome, conviene salvare con un "
            "nome diverso i file che si desidera conservare."),
        QStringLiteral(
            "Le schede dell'anagrafica, delle causali e dei movimenti, gli elenchi ottenuti con le "
            "ricerche, i riepiloghi delle scadenze, il registro contavia e i grafici possono "
            "essere stampati. Le stampe delle schede e degli elenchi riportano in calce la data "
            "in cui sono state eseguite."),
        QStringLiteral(
            "In ogni ambiente di lavoro un pulsante di guida apre la pagina dedicata "
            "all'argomento in uso. La guida completa è disponibile anche in formato PDF: per "
            "consultarla o stamparla basta fare clic su Visualizza guida in formato PDF, in fondo "
            "a ogni pagina della guida."),
        QStringLiteral(
            "L'accesso al programma è protetto da una password, la stessa per tutti gli utenti "
            "dell'installazione. Per il primo accesso dopo ogni installazione si usa la password "
            "indicata nella schermata di accesso; è consigliabile sostituirla subito con una "
            "password di propria scelta, conosciuta soltanto dalle persone autorizzate."),
        QStringLiteral(
            "Per cambiare la password fare clic su Cambia Password nella schermata di accesso, "
            "digitare la vecchia password, la nuova password e la sua conferma, e premere OK. La "
            "nuova password può avere qualsiasi lunghezza, a partire da un solo carattere, e va "
            "confermata digitandola una seconda volta in modo identico, lettere maiuscole e "
            "minuscole comprese."),
        QStringLiteral(
            "Al momento dell'accesso le lettere maiuscole e minuscole dell'alfabeto inglese sono "
            "considerate uguali e gli spazi digitati all'inizio o alla fine vengono ignorati; le "
            "lettere accentate, invece, vanno digitate esattamente come sono state scelte. La "
            "password è conservata in forma cifrata in un piccolo file della cartella di "
            "installazione e non viene mai mostrata né scritta in chiaro: conservarla con cura, "
            "perché il programma non offre alcun modo per recuperarla."),
        QStringLiteral(
            "Contavia Entrate e Uscite può essere utilizzato anche in una piccola rete locale. "
            "Installando il programma in una cartella condivisa, i computer della rete possono "
            "avviarlo da quella cartella e lavorare sugli stessi archivi: l'anagrafica, le causali "
            "e i movimenti dei vari anni sono in comune per tutti gli utenti."),
        QStringLiteral(
            "Il programma non blocca gli archivi mentre vengono usati. In rete è quindi bene "
            "organizzarsi in modo che due persone non modifichino nello stesso momento lo stesso "
            "archivio, altrimenti il salvataggio dell'una potrebbe sovrascrivere quello "
            "dell'altra; la consultazione contemporanea, invece, non crea alcun problema."),
        QStringLiteral(
            "Il programma non ha bisogno di installare nulla nel sistema: tutto ciò che gli serve, "
            "archivi compresi, si trova nella sua cartella. Per questo può essere copiato ed "
            "eseguito anche da un disco esterno o da una chiavetta USB, portando sempre con sé i "
            "propri dati."),
        QStringLiteral(
            "I file allegati alle schede restano invece nella posizione in cui si trovavano quando "
            "sono stati allegati. Per averli sempre a disposizione insieme al programma conviene "
            "conservarli nelle cartelle abbinate alle schede dell'anagrafica, che si trovano "
            "all'interno della cartella di installazione."),
        QStringLiteral(
            "Per effettuare una copia di sicurezza del programma e di tutti i dati archiviati "
            "basta copiare l'intera cartella di installazione e incollarla su un hard disk "
            "esterno, su una chiavetta USB o su un altro computer. Per ripristinare i dati è "
            "sufficiente ricopiare la cartella salvata al posto di quella originale."),
        QStringLiteral(
            "È consigliabile ripetere la copia di sicurezza con regolarità, per esempio alla fine "
            "di ogni mese, e sempre prima di reinstallare il programma o di cambiare computer."),
        QStringLiteral(
            "La finestra delle informazioni, che si apre dall'angolo in alto a sinistra della "
            "schermata principale, riporta l'indirizzo e-mail a cui scrivere per ricevere "
            "informazioni sul software: facendo clic sull'indirizzo si apre un nuovo messaggio "
            "già pronto nel programma di posta predefinito. La finestra dei riconoscimenti "
            "contiene invece il collegamento al sito web del produttore."),
        QStringLiteral(
            "Per uscire dal programma fare clic sul pulsante in basso a destra della schermata "
            "principale oppure chiudere la sua finestra. Il programma si chiude subito, senza "
            "chiedere conferma: prima di uscire è quindi bene salvare le schede in corso di "
            "compilazione."),
    });
}

// Text of the movement recording topic. It walks through a movement record in this order: year and
// Apri, type and amount, dates, importing a reason, Duplica, due date and notice days, payer and
// beneficiary, the code checks, attachments, Salva and its required fields, Saldato, search, the
// due-payments summary, then printing and export.
QString movimenti()
{
    // The rules these paragraphs state, such as the required fields, the gg/mm/aaaa date form and
    // rounding to two decimals, are plain text here and are enforced nowhere in this file.
    return paragraphs({
        QStringLiteral(
            "L'applicazione Registrazione movimenti rappresenta il cuore del programma in quanto è "
            "in questo ambiente che bisogna annotare tutte le operazioni relative ai pagamenti in "
            "entrata e in uscita che confluiranno nel registro contavia."),
        QStringLiteral(
            "Per iniziare, indicare l'anno solare dei movimenti da registrare utilizzando quattro "
            "cifre e premere il pulsante Apri; il programma propone sempre l'anno in corso. Ogni "
            "anno ha un proprio archivio, che viene creato automaticamente la prima volta che se "
            "ne ha bisogno."),
        QStringLiteral(
            "All'apertura compare una scheda nuova, pronta per essere compilata; per prepararne "
            "un'altra in qualsiasi momento si usa il pulsante Nuovo. Scegliere Entrata per un "
            "incasso oppure Uscita per un pagamento: la dicitura accanto all'importo cambia di "
            "conseguenza e per le uscite diventa rossa. L'importo si digita senza segno, con la "
            "virgola per i decimali, e quando si lascia il campo viene arrotondato a due "
            "decimali."),
        QStringLiteral(
            "La data dell'operazione è impostata sul giorno odierno. Per cambiarla si sceglie "
            "un'altra data dal calendario, che si apre con il pulsante accanto al campo oppure "
            "premendo un tasto qualsiasi all'interno del campo; i tasti Backspace e Canc "
            "svuotano invece il campo."),
        QStringLiteral(
            "Nel campo Causale si descrive il motivo del pagamento, per esempio Affitto ufficio "
            "mese di marzo. In alternativa si può fare clic sul pulsante di importazione accanto "
            "al campo e scegliere con un doppio clic una delle causali memorizzate nell'Archivio "
            "causali: la scheda viene compilata con la descrizione, il promemoria, l'importo, il "
            "tipo di movimento, i dati del pagatore e del beneficiario, la modalità di pagamento, "
            "le note e la tariffa, mentre le date, i giorni di preavviso e il numero della "
            "ricevuta restano quelli già indicati."),
        QStringLiteral(
            "Il campo Promemoria accoglie un breve appunto da ricordare, per esempio il numero "
            "della fattura o l'oggetto del pagamento."),
        QStringLiteral(
            "Il pulsante Duplica, disponibile per le schede già archiviate, prepara una nuova "
            "scheda che mantiene i dati di quella corrente, tranne la data dell'operazione, che "
            "torna al giorno odierno, la data di scadenza, gli allegati e la spunta Saldato. È il "
            "modo più rapido per registrare un pagamento che si ripete: basta indicare la nuova "
            "scadenza e premere Salva."),
        QStringLiteral(
            "La data di scadenza indica entro quando il pagamento deve essere effettuato o "
            "riscosso e si sceglie dal calendario, come la data dell'operazione. Nel campo Avvisa "
            "n. giorni prima della scadenza si indica con quanti giorni di anticipo il programma "
            "deve segnalare il pagamento fra quelli in scadenza; con 0 la segnalazione comincia "
            "il giorno stesso della scadenza."),
        QStringLiteral(
            "Il pagatore è chi versa il denaro e il beneficiario chi lo riceve. I loro dati "
            "possono essere digitati oppure importati dall'Anagrafica Pagatori e Beneficiari con "
            "gli appositi pulsanti: per il pagatore vengono copiati il nome, il recapito, il "
            "codice fiscale, la partita IVA, la categoria e l'indirizzo e-mail, per il "
            "beneficiario il nome e il recapito."),
        QStringLiteral(
            "I pulsanti accanto al codice fiscale e alla partita IVA ne controllano la "
            "correttezza formale; se il campo del codice fiscale contiene soltanto cifre, come "
            "accade per le società, viene eseguito il controllo della partita IVA. Il pulsante "
            "accanto all'indirizzo e-mail apre il programma di posta predefinito con un nuovo "
            "messaggio indirizzato al pagatore."),
        QStringLiteral(
            "Completano la scheda la modalità di pagamento, il numero di CRO o della ricevuta, le "
            "note e la tariffa applicata."),
        QStringLiteral(
            "Con il pulsante Allega file si possono collegare alla scheda fino a tre file di "
            "qualsiasi tipo, per esempio la scansione di una ricevuta o di una fattura, ciascuno "
            "con la sua descrizione. Si scelgono i file con il pulsante Sfoglia, si fa clic su "
            "Applica e chiudi e poi si salva la scheda: gli allegati vengono memorizzati soltanto "
            "con il salvataggio. I file restano nella loro posizione originale e si aprono con il "
            "pulsante Apri."),
        QStringLiteral(
            "Per archiviare la scheda premere Salva. Sono indispensabili la causale, la data "
            "dell'operazione, la data di scadenza, i giorni di preavviso, il pagatore e il "
            "beneficiario, e le date devono esistere ed essere scritte nel formato gg/mm/aaaa. "
            "Una scheda nuova viene aggiunta all'archivio e riceve un numero progressivo, che "
            "compare fra le frecce di navigazione; salvando una scheda già archiviata si "
            "registrano invece le modifiche apportate."),
        QStringLiteral(
            "Quando il pagamento è stato effettivamente riscosso o versato, richiamare la scheda, "
            "spuntare la casella Saldato e salvarla di nuovo: da quel momento il movimento non "
            "compare più fra i pagamenti in scadenza né fra gli insoluti."),
        QStringLiteral(
            "Per ritrovare una scheda si usa il pulsante Trova: si digitano una o più parole "
            "presenti nei campi desiderati, come la data, la causale, il pagatore o il "
            "beneficiario, e si preme Cerca; con un doppio clic su una voce dell'elenco la scheda "
            "viene richiamata. In alternativa le schede si scorrono con le frecce, dalla prima "
            "all'ultima."),
        QStringLiteral(
            "Il pulsante con l'icona dell'orologio apre il riepilogo dei pagamenti in scadenza o "
            "scaduti e non saldati: vi compaiono i movimenti dell'anno il cui periodo di preavviso "
            "è iniziato, anche se la scadenza è già passata. Con un doppio clic si richiama la "
            "scheda, per esempio per segnarla come saldata, e l'elenco può essere stampato."),
        QStringLiteral(
            "Il pulsante Stampa stampa la scheda così come appare sullo schermo, anche se non è "
            "ancora stata salvata, mentre il pulsante Esporta crea un foglio di lavoro di "
            "Microsoft Excel con tutti i movimenti registrati nell'anno."),
    });
}

// Text of the payers and beneficiaries register topic: the fields of a record, the instalment
// purchase and its due list, the linked folder and attachments, required fields, the code checks,
// search and export.
QString anagrafica()
{
    // The fifth paragraph says that a new record needs only surname and name, because its two
    // dates start at today and its notice days at 0. That stays accurate only while new records
    // keep starting that way.
    return paragraphs({
        QStringLiteral(
            "L'applicazione Anagrafica Pagatori e Beneficiari è utile per velocizzare la "
            "compilazione delle schede dei movimenti economici in entrata e in uscita grazie alla "
            "possibilità di importare i dati, ma può essere usata anche come una completa rubrica "
            "elettronica dotata di funzioni avanzate quali l'invio di e-mail, il controllo della "
            "validità del codice fiscale, della partita IVA, del numero di carta di credito e del "
            "codice IBAN."),
        QStringLiteral(
            "Ogni scheda raccoglie i dati anagrafici del Pagatore o Beneficiario (cognome, nome, "
            "codice fiscale, sesso, data, comune e provincia di nascita, partita IVA), l'indirizzo "
            "di residenza, lo stato civile e i familiari a carico, il recapito preferenziale, i "
            "numeri di telefono di casa, del cellulare e dell'ufficio, il fax e l'indirizzo "
            "e-mail, il titolo di studio e la professione, l'IBAN con l'intestatario del conto, la "
            "banca, il numero e la scadenza della carta di credito, i prodotti e i servizi di "
            "interesse, la modalità di pagamento e le note. Completano la scheda gli estremi di un "
            "documento di identità e i dati del cliente: codice, categoria e zona di "
            "appartenenza."),
        QStringLiteral(
            "In ogni scheda si può annotare un acquisto rateale indicando il bene o il servizio "
            "acquistato, la data della prossima scadenza, l'importo totale, l'importo della rata, "
            "il frazionamento, la data di decorrenza e i giorni di preavviso. Con un solo clic sul "
            "pulsante del riepilogo si ottiene l'elenco delle rate in scadenza o già scadute, a "
            "partire dal primo giorno del preavviso; con un doppio clic su una voce si richiama la "
            "scheda per aggiornare la data della prossima scadenza dopo il pagamento."),
        QStringLiteral(
            "A ogni scheda già archiviata può essere abbinata una cartella, creata nella cartella "
            "di installazione del programma, in cui conservare un numero qualsiasi di documenti "
            "riferiti al Pagatore o Beneficiario. Alla scheda si possono inoltre allegare fino a "
            "tre file, ciascuno con una descrizione, che si aprono con il programma predefinito "
            "del computer; gli allegati vengono memorizzati quando si salva la scheda."),
        QStringLiteral(
            "Per inserire una nuova scheda premere Nuovo, compilare i campi e premere Salva. Sono "
            "obbligatori il cognome, il nome, la data di decorrenza, la data della prossima "
            "scadenza e i giorni di preavviso; in una scheda nuova le due date sono già impostate "
            "sul giorno odierno e il preavviso su 0, per cui bastano il cognome e il nome. Per "
            "aggiornare una scheda, richiamarla con il pulsante Trova o con le frecce di "
            "navigazione, apportare le modifiche e premere di nuovo Salva."),
        QStringLiteral(
            "I pulsanti di controllo verificano il codice fiscale, la partita IVA, l'IBAN e il "
            "numero della carta di credito; una partita IVA valida indica anche l'ufficio "
            "provinciale che l'ha rilasciata, e un codice fiscale composto di sole cifre viene "
            "controllato come partita IVA. Il pulsante accanto all'indirizzo e-mail apre il "
            "programma di posta predefinito con un nuovo messaggio per il Pagatore o "
            "Beneficiario."),
        QStringLiteral(
            "La ricerca trova le schede che contengono una o più parole consecutive, anche "
            "parziali, digitate in uno o più campi contemporaneamente; i campi lasciati in bianco "
            "non vengono considerati. I risultati sono elencati in ordine alfabetico, possono "
            "essere stampati e si richiamano con un doppio clic. Infine, l'intero archivio può "
            "essere esportato in un foglio di lavoro di Microsoft Excel e la scheda corrente può "
            "essere stampata con il pulsante Stampa."),
    });
}

// Text of the reasons archive topic: what a reason holds, that reasons serve every year's archive,
// and how to add, change, duplicate, find, print and export one.
QString causali()
{
    return paragraphs({
        QStringLiteral(
            "L'applicazione Archivio causali è studiata per archiviare le causali dei pagamenti in "
            "entrata e in uscita più ricorrenti allo scopo di rendere più veloce la registrazione "
            "dei movimenti importando i dati in fase di compilazione delle schede negli archivi "
            "annuali."),
        QStringLiteral(
            "I pagamenti che si ripetono, come l'affitto, le bollette, gli stipendi o le quote "
            "associative, possono essere memorizzati una volta per tutte e riutilizzati ogni "
            "volta che servono, anche negli anni successivi: le causali non appartengono a un "
            "anno solare, ma restano a disposizione di tutti gli archivi dei movimenti."),
        QStringLiteral(
            "Ogni causale contiene il tipo di movimento (entrata o uscita), la descrizione della "
            "causale, un promemoria, l'importo, i dati del pagatore (nome, recapito, codice "
            "fiscale, partita IVA, categoria e indirizzo e-mail), la modalità di pagamento, il "
            "beneficiario con il suo recapito, le note e la tariffa applicata. Il pagatore e il "
            "beneficiario possono essere importati dall'Anagrafica Pagatori e Beneficiari con gli "
            "appositi pulsanti."),
        QStringLiteral(
            "Per inserire una nuova causale premere Nuovo, compilare i campi e premere Salva; sono "
            "obbligatori la causale, il pagatore e il beneficiario. Per modificare una causale "
            "già archiviata basta richiamarla, apportare le modifiche e salvarla di nuovo. Le "
            "frecce di navigazione permettono di scorrere le schede dalla prima all'ultima."),
        QStringLiteral(
            "Il pulsante Duplica prepara una nuova scheda con gli stessi dati di quella corrente, "
            "già archiviata, da modificare e salvare come nuova causale. Il pulsante Trova apre "
            "l'elenco di tutte le causali in archivio, nel quale si può cercare una voce "
            "digitandone alcune parole; con un doppio clic su una voce la causale viene "
            "richiamata."),
        QStringLiteral(
            "La scheda corrente può essere stampata su un foglio in formato A4 e l'intero "
            "archivio delle causali può essere esportato in un foglio di lavoro di Microsoft "
            "Excel."),
    });
}

// Shared builder for the three archive export topics. The caller supplies the opening paragraph
// and the file name, and the name is substituted into the second and third paragraphs through %1.
// For example, with "Causali.xls" both of those paragraphs name Causali.xls, after the caller's
// opening paragraph.
QString esportazione(const QString& first, const QString& fileName)
{
    // first is placed unchanged; it does not go through arg, so any placeholder in it stays
    // literal.
    return paragraphs({
        first,
        QStringLiteral(
            "Per avviare l'esportazione fare clic sull'icona di Excel e confermare: il programma "
            "crea subito nella cartella di installazione il file %1 con i dati mostrati in "
            "anteprima e, al termine, chiede se si desidera aprirlo. Rispondendo Sì il file viene "
            "aperto immediatamente con il foglio di calcolo predefinito del computer.")
            .arg(fileName),
        QStringLiteral(
            "Poiché il file %1 viene sostituito a ogni nuova esportazione, per conservarlo è "
            "sufficiente salvarlo, dal programma con cui è stato aperto, con il nome desiderato "
            "e nella cartella che si preferisce.")
            .arg(fileName),
    });
}

// Text of the register and balance topic: choosing the year, an optional reason filter matched as
// part of the text, and the day and month range; what each row and the totals show; search;
// printing.
QString bilancio()
{
    return paragraphs({
        QStringLiteral(
            "L'applicazione Contavia e Bilancio consente di visualizzare e stampare il registro "
            "contavia con l'estratto conto dei movimenti in dare e avere registrati in ogni anno "
            "solare, mostrando il riepilogo delle operazioni, il totale degli incassi, il totale "
            "degli esborsi e il bilancio in attivo o passivo equivalente alla differenza fra "
            "entrate e uscite."),
        QStringLiteral(
            "Indicare l'anno solare con quattro cifre e, se lo si desidera, una causale o una sua "
            "parte, per limitare il registro ai movimenti la cui causale la contiene; senza "
            "nessuna causale si ottiene lo storico di tutti i movimenti. Scegliere poi dagli "
            "elenchi a cascata il giorno e il mese di inizio e di fine dell'intervallo e premere "
            "il pulsante Visualizza riepilogo."),
        QStringLiteral(
            "Ogni riga del registro mostra il tipo di movimento (entrata o uscita), la causale, la "
            "data dell'operazione, il pagatore, il beneficiario e l'importo con il suo segno. In "
            "calce compaiono il totale delle entrate, il totale delle uscite e il bilancio delle "
            "entrate e uscite. Con il pulsante Trova si può cercare nel registro una voce "
            "contenente le parole digitate."),
        QStringLiteral(
            "Il registro può essere stampato con il pulsante Stampa contavia: la stampa riporta "
            "tutte le righe del registro seguite dall'intervallo selezionato, dai totali e dal "
            "bilancio."),
    });
}

// Text of the unpaid payments topic: the income, expense or combined views, and the rule that a
// listed entry is past its due date and not marked settled.
QString insoluti()
{
    return paragraphs({
        QStringLiteral(
            "L'applicazione Pagamenti insoluti è studiata per visualizzare i riepiloghi dei "
            "pagamenti scaduti e non saldati relativamente alle entrate, alle uscite o ad entrambe "
            "le tipologie di movimento. Il riepilogo delle entrate insolute è utile per "
            "sollecitare i debitori che non hanno ancora pagato quanto dovuto, mentre quello delle "
            "uscite permette di controllare i propri debiti e di non dimenticare alcun "
            "pagamento."),
        QStringLiteral(
            "Per visualizzare i pagamenti insoluti di un anno qualsiasi, indicare l'anno solare "
            "con quattro cifre nella sezione desiderata e premere il pulsante Visualizza: vengono "
            "elencati i movimenti di quell'anno la cui data di scadenza è già arrivata e che non "
            "sono stati segnati come saldati."),
        QStringLiteral(
            "Ogni riepilogo può essere esportato in un foglio di lavoro di Microsoft Excel facendo "
            "clic sull'icona di Excel; il file creato può essere aperto subito e salvato con il "
            "nome che si preferisce."),
    });
}

// Text of the unpaid-summary export topic. Unlike the three archive export topics, it is written
// out in full instead of going through esportazione, and it names no file.
QString riepilogoInsoluti()
{
    return paragraphs({
        QStringLiteral(
            "E' possibile visualizzare tutti i movimenti in entrata e in uscita insoluti "
            "registrati in un anno solare ed esportare il riepilogo in un foglio di lavoro di "
            "Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di gestire i "
            "file in formato .XLS (ad esempio, Open Office, Libre Office o Microsoft Office)."),
        QStringLiteral(
            "Per creare il file fare clic sull'icona di Excel e confermare l'esportazione: al "
            "termine il programma chiede se si desidera aprire il file e, rispondendo Sì, lo apre "
            "immediatamente con il foglio di calcolo predefinito del computer."),
        QStringLiteral(
            "Il file si trova nella cartella di installazione del programma e viene sostituito a "
            "ogni nuova esportazione: per conservarlo basta salvarlo con il nome desiderato e "
            "nella cartella che si preferisce."),
    });
}

// Text of the statistics charts topic: monthly income, monthly expenses and the yearly balance,
// each shown as bars or a pie, then printing.
QString statistiche()
{
    return paragraphs({
        QStringLiteral(
            "L'applicazione Grafici statistici si compone di tre ambienti che permettono di "
            "visualizzare in maniera grafica l'andamento mensile delle entrate, quello delle "
            "uscite e, infine, il bilancio annuale degli incassi e degli esborsi."),
        QStringLiteral(
            "I grafici delle entrate mensili e delle uscite mensili mostrano il totale dei "
            "movimenti di ciascun mese dell'anno, sotto forma di barre o di torta "
            "tridimensionale. Tutti gli importi sono arrotondati all'euro."),
        QStringLiteral(
            "Per visualizzare un grafico indicare l'anno solare di interesse con quattro cifre "
            "nella sezione corrispondente e premere il pulsante Visualizza; il programma propone "
            "l'anno in corso."),
        QStringLiteral(
            "Il grafico si apre con dodici barre, una per ogni mese da gennaio a dicembre, "
            "ciascuna con il proprio colore e con il totale del mese indicato sopra di essa. Il "
            "pulsante Visualizza grafico a torta mostra gli stessi valori come spicchi di una "
            "torta, mentre il pulsante Visualizza grafico a barre riporta la visualizzazione "
            "alle barre."),
        QStringLiteral(
            "Il grafico del bilancio annuale mette a confronto due soli elementi: il totale delle "
            "entrate, in verde, e il totale delle uscite, in rosso, di tutti i movimenti "
            "registrati nell'archivio dell'anno. Anche questo grafico può essere visualizzato a "
            "barre o a torta."),
        QStringLiteral(
            "Il pulsante Stampa grafico stampa il grafico visualizzato: dopo la conferma si "
            "indica il numero di copie desiderato e si sceglie la stampante; il grafico viene "
            "stampato su un foglio orientato in orizzontale."),
    });
}

} // namespace

// The list is built on the first call as a function-local static, initialised once even if several
// threads make that first call together. The returned reference stays valid for the whole run, and
// each text function above runs only during that first call.
const QList<THelpTopic>& HelpTopics()
{
    // The PDF follows this order for its numbered contents and its topic pages: kTopicAvvio is
    // entry 1, kTopicAnagrafica entry 2 and kTopicExpCausali entry 11. The help dialog finds
    // topics by title, so it does not depend on this order.
    static const QList<THelpTopic> topics = {
        {kTopicAvvio, avvio()},
        {kTopicAnagrafica, anagrafica()},
        {kTopicCausali, causali()},
        {kTopicMovimenti, movimenti()},
        {kTopicBilancio, bilancio()},
        {kTopicInsoluti, insoluti()},
        {kTopicRiepilogoInsoluti, riepilogoInsoluti()},
        {kTopicStatistiche, statistiche()},
        {kTopicExpMovimenti,
         esportazione(
             QStringLiteral(
                 "Il pulsante Esporta archivio consente di esportare tutti i movimenti in entrata e "
                 "in uscita registrati in un anno solare in un foglio di lavoro di Microsoft Excel, "
                 "che potrà essere aperto con qualsiasi software in grado di gestire i file in "
                 "formato .XLS (ad esempio, Open Office, Libre Office o Microsoft Office)."),
             QStringLiteral("Movimenti.xls"))},
        {kTopicExpClienti,
         esportazione(
             QStringLiteral(
                 "Il pulsante Esporta archivio consente di esportare i dati di tutti i Pagatori e "
                 "Beneficiari in un foglio di lavoro di Microsoft Excel, che potrà essere aperto "
                 "con qualsiasi software in grado di gestire i file in formato .XLS (ad esempio, "
                 "Open Office, Libre Office o Microsoft Office)."),
             QStringLiteral("Anagrafica.xls"))},
        {kTopicExpCausali,
         esportazione(
             QStringLiteral(
                 "Il pulsante Esporta archivio consente di esportare tutte le causali dei "
                 "movimenti in un foglio di lavoro di Microsoft Excel, che potrà essere aperto con "
                 "qualsiasi software in grado di gestire i file in formato .XLS (ad esempio, Open "
                 "Office, Libre Office o Microsoft Office)."),
             QStringLiteral("Causali.xls"))},
    };
    return topics;
}

// Searches the eleven topics in list order and returns the first whose title matches. When none
// matches it returns an empty QString, which the help dialog shows as an empty text box under the
// given title.
QString HelpTopicText(const QString& title)
{
    for (const THelpTopic& topic : HelpTopics()) {
        // The comparison is case-sensitive and covers the whole string, so a title that lacks only
        // its final full stop finds nothing.
        if (topic.title == title)
            return topic.text;
    }
    return QString();
}

// Splits at every blank-line separator and drops empty pieces, so separators in a row or at either
// end leave no empty paragraph. Text with no separator comes back as one paragraph, and an empty
// text gives an empty list. For example, "A\r\n\r\n\r\n\r\nB" gives {"A", "B"}.
QStringList HelpParagraphs(const QString& text)
{
    return text.split(kParagraphBreak, Qt::SkipEmptyParts);
}

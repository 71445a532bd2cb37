/*
 * The templates window's page: ready-made texts by kind, a filter over their titles and texts, a
 * preview, and "Use this template", which hands the text to the program (it opens it in Notepad).
 */
var PlTemplates = (function () {
    var page = PlPage;
    var NL = "\r\n";

    var TEMPLATES = [
        { id: "thanks", group: "Personal", title: "Thank-you note", note: "After a gift, a visit or a favour",
          text: "Dear [name]," + NL + NL + "Thank you so much for [the gift / your help / a lovely evening]. It meant a lot to me, and I " +
            "am still smiling when I think of it." + NL + NL + "I hope we can see each other again soon." + NL + NL + "With warm wishes," + NL + "[your name]" },
        { id: "invitation", group: "Personal", title: "Invitation", note: "A party, a dinner or a get-together",
          text: "Dear [name]," + NL + NL + "I would love it if you could join us for [the occasion] on [day and date] at [time], at " +
            "[place]." + NL + NL + "Please let me know by [date] whether you can come." + NL + NL + "Best wishes," + NL + "[your name]" },
        { id: "apology", group: "Personal", title: "Apology", note: "When something went wrong",
          text: "Dear [name]," + NL + NL + "I am sorry about [what happened]. I did not mean to [cause you trouble], and I understand " +
            "why you are disappointed." + NL + NL + "To make up for it, I will [what you will do]. I hope you can accept my apology." + NL + NL + "Yours," + NL + "[your name]" },
        { id: "meeting", group: "Business", title: "Meeting request", note: "Asking for an appointment",
          text: "Dear [name]," + NL + NL + "I would like to meet with you to discuss [the subject]. Would [day] at [time] suit you? " +
            "The meeting should take about [length]." + NL + NL + "If another time is better for you, please suggest one." + NL + NL + "Kind regards," + NL + "[your name]" + NL + "[your position]" },
        { id: "followup", group: "Business", title: "Follow-up after a meeting", note: "The points agreed and the next steps",
          text: "Dear [name]," + NL + NL + "Thank you for your time today. As agreed, here are the next steps:" + NL + NL +
            "1. [first step], by [date]" + NL + "2. [second step], by [date]" + NL + NL + "Please let me know if I have missed anything." + NL + NL + "Best regards," + NL + "[your name]" },
        { id: "complaint", group: "Business", title: "Complaint", note: "A product or a service that was not right",
          text: "Dear Sir or Madam," + NL + NL + "On [date] I [bought / ordered] [product or service], order number [number]. " +
            "Unfortunately [what is wrong]." + NL + NL + "I would be grateful if you could [repair / replace / refund] it within [number] days. " +
            "I enclose a copy of my receipt." + NL + NL + "Yours faithfully," + NL + "[your name]" },
        { id: "application", group: "Work", title: "Job application", note: "A cover letter for an advertised post",
          text: "Dear [name]," + NL + NL + "I am writing to apply for the position of [job title] advertised on [where]. " +
            "I have [number] years of experience in [field], and I believe my skills in [skills] make me a good fit for your team." + NL + NL +
            "I have attached my CV and would welcome the chance to discuss the role with you." + NL + NL + "Yours sincerely," + NL + "[your name]" },
        { id: "leave", group: "Work", title: "Request for leave", note: "Days off, asked in good time",
          text: "Dear [name]," + NL + NL + "I would like to request leave from [first day] to [last day]. [Colleague] has agreed " +
            "to cover [my tasks] while I am away." + NL + NL + "Please let me know if this suits the team's plans." + NL + NL + "Thank you," + NL + "[your name]" },
        { id: "resignation", group: "Work", title: "Resignation", note: "Leaving a job on good terms",
          text: "Dear [name]," + NL + NL + "Please accept this letter as notice of my resignation from my position as [job title]. " +
            "My last working day will be [date]." + NL + NL + "Thank you for the opportunities I have had here. I will do everything I can to hand over my work smoothly." + NL + NL +
            "Yours sincerely," + NL + "[your name]" }
    ];

    var chosen = null;
    var entries = {};

    function matches(template, filter) {
        if (!filter) {
            return true;
        }
        var haystack = (template.title + " " + template.note + " " + template.text).toLowerCase();
        return haystack.search(filter.toLowerCase().replace(/[.*+?^${}()|[\]\\]/g, "\\$&")) >= 0;
    }

    function choose(id) {
        chosen = null;
        for (var i = 0; i < TEMPLATES.length; i++) {
            if (TEMPLATES[i].id === id) {
                chosen = TEMPLATES[i];
            }
        }
        for (var key in entries) {
            if (Object.prototype.hasOwnProperty.call(entries, key)) {
                entries[key].className = key === id ? "plEntry plChosen" : "plEntry";
            }
        }
        page.setText(page.byId("plPreviewTitle"), chosen ? chosen.title : "");
        page.setText(page.byId("plPreviewNote"), chosen ? chosen.note : "");
        page.setText(page.byId("plPreviewText"), chosen ? chosen.text : "");
        page.byId("plInsert").disabled = !chosen;
    }

    function entry(template) {
        var link = page.make("a", "plEntry", template.title);
        link.href = "#";
        link.id = "plTemplate_" + template.id;
        page.listen(link, "click", function (e) {
            choose(template.id);
            return page.cancel(e);
        });
        page.listen(link, "dblclick", function (e) {
            choose(template.id);
            use();
            return page.cancel(e);
        });
        entries[template.id] = link;
        return link;
    }

    function build(filter) {
        var list = page.byId("plList");
        while (list.firstChild) {
            list.removeChild(list.firstChild);
        }
        entries = {};
        var group = null;
        var first = null;
        var stillChosen = false;
        for (var i = 0; i < TEMPLATES.length; i++) {
            var template = TEMPLATES[i];
            if (!matches(template, filter)) {
                continue;
            }
            if (template.group !== group) {
                group = template.group;
                list.appendChild(page.make("div", "plGroup", group));
            }
            list.appendChild(entry(template));
            first = first || template;
            stillChosen = stillChosen || (chosen && chosen.id === template.id);
        }
        if (!first) {
            list.appendChild(page.make("div", "plNoMatch", "No template matches."));
        }
        choose(stillChosen ? chosen.id : (first ? first.id : null));
    }

    function use() {
        if (chosen) {
            page.call("ApplyTemplate", function (x) { return x.ApplyTemplate(chosen.text); });
        }
    }

    function start() {
        page.wireWindow();
        var filter = page.byId("plFilter");
        page.listen(filter, "keyup", function () {
            build(page.strip(filter.value));
            return true;
        });
        page.listen(page.byId("plInsert"), "click", function (e) {
            use();
            return page.cancel(e);
        });
        page.listen(page.byId("plClose"), "click", function (e) {
            page.close();
            return page.cancel(e);
        });
        build("");
    }

    return { start: start, TEMPLATES: TEMPLATES, choose: choose };
}());

PlPage.listen(window, "load", function () {
    PlTemplates.start();
});

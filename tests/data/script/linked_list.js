// A linked list of objects built and walked.
var head = null;
for (var i = 1; i <= 10; i++)
    head = {value: i * i, next: head};
var sum = 0;
var len = 0;
var node = head;
while (node != null) {
    sum += node.value;
    len++;
    node = node.next;
}
function reverse(list) {
    var prev = null;
    while (list != null) {
        var next = list.next;
        list.next = prev;
        prev = list;
        list = next;
    }
    return prev;
}
head = reverse(head);
sum + " " + len + " " + head.value + " " + head.next.value
